// The rewarded-video service: a video shown at the player's request for a reward, in a named
// placement. Whether it was watched to the end is told to the listeners when it ends.
#pragma once

#include <string_view>

namespace Tessel::Platform {

enum class ShowResult {
    Finished, // watched to the end: the reward is due
    Skipped,  // left before the end
    Failed,   // could not be shown to the end
};

class RewardedVideoListener {
public:
    virtual void OnRewardedVideoReady(std::string_view placement) = 0;
    virtual void OnRewardedVideoError(std::string_view message) = 0;
    virtual void OnRewardedVideoStarted(std::string_view placement) = 0;
    virtual void OnRewardedVideoFinished(std::string_view placement, ShowResult result) = 0;

protected:
    ~RewardedVideoListener() = default;
};

class RewardedVideo {
public:
    virtual ~RewardedVideo() = default;

    virtual bool IsInitialized() const = 0;
    // Readies the service for the game of `gameId`; in test mode it shows test videos only.
    virtual void Initialize(std::string_view gameId, bool testMode) = 0;
    // Listeners hear every notice in the order they were added; one removed hears no more.
    virtual void AddListener(RewardedVideoListener& listener) = 0;
    virtual void RemoveListener(RewardedVideoListener& listener) = 0;
    virtual bool IsReady(std::string_view placement) const = 0;
    // Shows the placement's video when it is ready; otherwise nothing happens.
    virtual void Show(std::string_view placement) = 0;
};

} // namespace Tessel::Platform
