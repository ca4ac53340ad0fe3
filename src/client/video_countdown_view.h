// What a front end shows while the stand-in rewarded video "plays": over everything, the
// coins it will pay once watched to the end, the seconds left and a way to skip it.
#pragma once

#include "core/behaviour.h"
#include "core/sequence.h"

#include <memory>

namespace Tessel::Core {
class Node;
class Text;
} // namespace Tessel::Core

namespace Tessel::Platform::LocalStore {
class LocalRewardedVideo;
}

namespace Tessel::Client {

class VideoCountdownView final : public Core::Behaviour {
public:
    static constexpr std::string_view TITLE = "Rewarded video";

    explicit VideoCountdownView(Platform::LocalStore::LocalRewardedVideo& video) : video_(video) {}

    std::unique_ptr<Attachment> Clone() const override { return nullptr; }

    // Builds the view, hidden, under `persistentRoot`, where it stays across scenes.
    static VideoCountdownView& Build(Core::Node& persistentRoot,
                                     Platform::LocalStore::LocalRewardedVideo& video);

    Core::Node* view = nullptr;          // shown while a video plays
    Core::Text* rewardText = nullptr;    // what it pays
    Core::Text* countdownText = nullptr; // the whole seconds left

    void OnReady() override;
    // Shows the view while a video plays, with its reward and its seconds left, and hides it
    // otherwise.
    void Follow();

private:
    Core::Sequence FollowEachFrame();

    Platform::LocalStore::LocalRewardedVideo& video_;
};

} // namespace Tessel::Client
