// The button that shows a rewarded video for coins: watched to the end, the video credits the
// configured coins, with a notice on the level map.
#pragma once

#include "core/behaviour.h"
#include "core/rect_layout.h"
#include "platform/rewarded_video.h"

#include <memory>
#include <string>
#include <string_view>

namespace Tessel::Game::Common {
struct GameServices;
}

namespace Tessel::Game::UI {

class RewardedAdButton final : public Core::Behaviour, public Platform::RewardedVideoListener {
public:
    static constexpr std::string_view PLACEMENT = "rewardedVideo";
    static constexpr std::string_view REWARD_TITLE = "Reward";
    static constexpr std::string_view REWARD_TEXT = "You earned {0} coins!";

    // The services and the video service outlive the button.
    RewardedAdButton(const Common::GameServices& services, Platform::RewardedVideo& video)
        : services_(services), video_(video) {}
    ~RewardedAdButton() override;

    std::unique_ptr<Attachment> Clone() const override { return nullptr; }

    std::string gameId; // the game's identifier with the rewarded-video service

    // Readies the service with gameId unless it is ready already, and listens to it.
    void OnReady() override;
    void OnLive() override;
    // Stops listening while the button is disabled.
    void OnDormant() override;
    // Shows the placement's video when it is ready; otherwise nothing happens.
    void ShowRewardedAd();

    void OnRewardedVideoReady(std::string_view placement) override;
    void OnRewardedVideoError(std::string_view message) override;
    void OnRewardedVideoStarted(std::string_view placement) override;
    // A video of the placement watched to the end credits rewardedAdCoins; on the level map an
    // alert says so. A skipped or failed video gives nothing.
    void OnRewardedVideoFinished(std::string_view placement, Platform::ShowResult result) override;

    // A plain layout under `parent`, centred at `centre`: a button with a film picture.
    static RewardedAdButton& Build(Core::Node& parent, const Common::GameServices& services,
                                   Platform::RewardedVideo& video, Core::Vector2 centre);

private:
    void Listen(bool listening);

    const Common::GameServices& services_;
    Platform::RewardedVideo& video_;
    bool listening_ = false;
};

} // namespace Tessel::Game::UI
