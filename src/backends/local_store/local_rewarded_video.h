// A stand-in for the rewarded-video service, for a game without a video provider: LOCAL ONLY, NO
// VIDEO IS SHOWN AND NOTHING IS EARNED FROM ANY PROVIDER. Showing a placement runs a countdown on
// the engine's clock that a front end may draw ("Reward in 3"); the countdown ending reports the
// video finished, the player's Skip reports it skipped, and Interrupt reports it failed, so the
// game's reward rules run for real.
#pragma once

#include "core/sequence.h"
#include "platform/rewarded_video.h"

#include <optional>
#include <string>
#include <vector>

namespace Tessel::Core {
class Engine;
}

namespace Tessel::Platform::LocalStore {

class LocalRewardedVideo final : public RewardedVideo {
public:
    static constexpr double DEFAULT_COUNTDOWN = 5.0; // seconds

    // The engine outlives the service.
    explicit LocalRewardedVideo(Core::Engine& engine) : engine_(engine), sequences_(engine) {}

    double countdown = DEFAULT_COUNTDOWN; // seconds a video lasts

    bool IsInitialized() const override { return initialized_; }
    // Every placement is ready from now on, and the listeners hear so for the given one.
    void Initialize(std::string_view gameId, bool testMode) override;
    void AddListener(RewardedVideoListener& listener) override;
    void RemoveListener(RewardedVideoListener& listener) override;
    // Ready once initialized and while no video is under way.
    bool IsReady(std::string_view placement) const override;
    // Starts the countdown of the placement's video.
    void Show(std::string_view placement) override;

    // The player leaves the video under way: it ends as skipped.
    void Skip();
    // The video under way breaks off: an error, then the end as failed.
    void Interrupt(std::string_view message);

    // The placement under way, and the whole seconds left of its countdown, rounded up.
    const std::optional<std::string>& Showing() const { return showing_; }
    int SecondsLeft() const;
    const std::string& GameId() const { return gameId_; }

private:
    Core::Sequence Countdown(double seconds);
    void End(ShowResult result);
    // Tells every listener still listening, in order; one removed meanwhile hears nothing more.
    template <class Notice>
    void Notify(const Notice& notice);

    Core::Engine& engine_;
    bool initialized_ = false;
    std::string gameId_;
    std::vector<RewardedVideoListener*> listeners_;
    std::optional<std::string> showing_;
    double endsAt_ = 0.0; // the engine's time in seconds when the countdown ends
    Core::SequenceOwner sequences_;
};

} // namespace Tessel::Platform::LocalStore
