/*
 * Plays a pretend video as one placement in showing_ plus a countdown sequence on the engine. Show
 * sets showing_ before it tells the listeners, so IsReady answers false inside their callbacks.
 * The countdown, Skip and Interrupt meet in End, which clears showing_ before the finish notice,
 * so IsReady is true again when the listeners hear it.
 */
#include "backends/local_store/local_rewarded_video.h"

#include "core/engine.h"

#include <algorithm>
#include <cmath>

namespace Tessel::Platform::LocalStore {

template <class Notice>
void LocalRewardedVideo::Notify(const Notice& notice) {
    // A notice may add or remove listeners, so the loop walks a copy and looks each one up in the
    // live list first; one added meanwhile waits for the next notice.
    const std::vector<RewardedVideoListener*> listening = listeners_;
    for (RewardedVideoListener* listener : listening) {
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) {
            notice(*listener);
        }
    }
}

void LocalRewardedVideo::Initialize(std::string_view gameId, bool) {
    initialized_ = true;
    gameId_ = gameId;
    Notify([](RewardedVideoListener& listener) { listener.OnRewardedVideoReady("rewardedVideo"); });
}

void LocalRewardedVideo::AddListener(RewardedVideoListener& listener) {
    listeners_.push_back(&listener);
}

void LocalRewardedVideo::RemoveListener(RewardedVideoListener& listener) {
    std::erase(listeners_, &listener);
}

bool LocalRewardedVideo::IsReady(std::string_view) const {
    return initialized_ && !showing_;
}

void LocalRewardedVideo::Show(std::string_view placement) {
    if (!IsReady(placement)) {
        return;
    }
    showing_ = std::string(placement);
    endsAt_ = engine_.NowSeconds() + countdown;
    const std::string shown = *showing_;
    Notify([&shown](RewardedVideoListener& listener) { listener.OnRewardedVideoStarted(shown); });
    sequences_.Start(Countdown(countdown));
}

Core::Sequence LocalRewardedVideo::Countdown(double seconds) {
    co_await Core::Wait(seconds);
    End(ShowResult::Finished);
}

void LocalRewardedVideo::Skip() {
    End(ShowResult::Skipped);
}

void LocalRewardedVideo::Interrupt(std::string_view message) {
    if (!showing_) {
        return;
    }
    const std::string text(message);
    Notify([&text](RewardedVideoListener& listener) { listener.OnRewardedVideoError(text); });
    End(ShowResult::Failed);
}

void LocalRewardedVideo::End(ShowResult result) {
    if (!showing_) {
        return;
    }
    const std::string placement = *showing_;
    showing_.reset();
    // A finished video arrives here from inside Countdown itself, so only the early ends stop the
    // sequence.
    if (result != ShowResult::Finished) {
        sequences_.StopAll();
    }
    Notify([&placement, result](RewardedVideoListener& listener) {
        listener.OnRewardedVideoFinished(placement, result);
    });
}

int LocalRewardedVideo::SecondsLeft() const {
    if (!showing_) {
        return 0;
    }
    // With 2.1 seconds left this gives 3, and a deadline already passed gives 0 rather than a
    // negative.
    return static_cast<int>(std::ceil(std::max(endsAt_ - engine_.NowSeconds(), 0.0)));
}

} // namespace Tessel::Platform::LocalStore
