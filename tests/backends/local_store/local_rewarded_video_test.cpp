/*
 * Runs a local rewarded video on engine time that the tests advance by hand, and compares the
 * exact order of the notices its listener hears. The fixture registers the recorder and
 * initializes the video, so its lists open with one "ready" line before a test does anything. Show
 * starts a countdown, which then ends by running out, by Skip or by Interrupt. One test builds a
 * second video on the same engine to see what happens before Initialize.
 */
#include "backends/local_store/local_rewarded_video.h"
#include "core/engine.h"
#include "support/recording_log.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Tessel::Platform::LocalStore {
namespace {

// Writes down every notice as one line.
class NoticeRecorder final : public RewardedVideoListener {
public:
    void OnRewardedVideoReady(std::string_view placement) override {
        notices.push_back("ready " + std::string(placement));
    }
    void OnRewardedVideoError(std::string_view message) override {
        notices.push_back("error " + std::string(message));
    }
    void OnRewardedVideoStarted(std::string_view placement) override {
        notices.push_back("started " + std::string(placement));
    }
    void OnRewardedVideoFinished(std::string_view placement, ShowResult result) override {
        // The result's numeric value picks the word, so this order has to follow the values of
        // ShowResult.
        const char* names[] = {"finished", "skipped", "failed"};
        notices.push_back(std::string(names[static_cast<int>(result)]) + " " +
                          std::string(placement));
    }

    std::vector<std::string> notices;
};

class LocalRewardedVideoTest : public ::testing::Test {
protected:
    LocalRewardedVideoTest() {
        // Listening starts before Initialize so that the "ready" notice is not missed.
        video.AddListener(recorder);
        video.Initialize("game", false);
    }
    void Advance(double seconds) { engine.Advance(Core::SecondsToMicroseconds(seconds)); }

    Testing::RecordingLog log;
    Core::Engine engine{log};
    LocalRewardedVideo video{engine};
    NoticeRecorder recorder;
};

TEST_F(LocalRewardedVideoTest, AVideoCountsDownAndFinishes) {
    ASSERT_TRUE(video.IsReady("rewardedVideo"));
    video.countdown = 3.0;
    video.Show("rewardedVideo");
    EXPECT_FALSE(video.IsReady("rewardedVideo"));
    EXPECT_EQ(video.SecondsLeft(), 3);
    Advance(1.5);
    // 3.0 - 1.5 leaves 1.5 seconds, shown as 2: the half second is not cut off.
    EXPECT_EQ(video.SecondsLeft(), 2);
    Advance(1.5);
    EXPECT_EQ(recorder.notices,
              (std::vector<std::string>{"ready rewardedVideo", "started rewardedVideo",
                                        "finished rewardedVideo"}));
    // The video can be shown again, yet the list above has no second "ready".
    EXPECT_TRUE(video.IsReady("rewardedVideo"));
}

TEST_F(LocalRewardedVideoTest, SkippingOrInterruptingEndsTheVideoAtOnceAndForGood) {
    video.Show("rewardedVideo");
    video.Skip();
    video.Show("rewardedVideo");
    // An interruption gives two notices, the error's message first and then the placement's
    // "failed" result.
    video.Interrupt("no connection");
    // Neither ended video may still report "finished" when engine time moves on.
    Advance(20.0);
    EXPECT_EQ(recorder.notices,
              (std::vector<std::string>{"ready rewardedVideo", "started rewardedVideo",
                                        "skipped rewardedVideo", "started rewardedVideo",
                                        "error no connection", "failed rewardedVideo"}));
}

TEST_F(LocalRewardedVideoTest, NothingShowsBeforeInitializingOrWhileAVideoRuns) {
    LocalRewardedVideo fresh{engine};
    NoticeRecorder heard;
    fresh.AddListener(heard);
    fresh.Show("rewardedVideo");
    EXPECT_FALSE(fresh.Showing().has_value());
    fresh.Initialize("game", false);
    fresh.Show("rewardedVideo");
    // A Show during a running video is dropped without a notice, so "started" is expected once.
    fresh.Show("rewardedVideo");
    // The countdown still runs out below, but a removed listener hears no "finished".
    fresh.RemoveListener(heard);
    Advance(fresh.countdown);
    EXPECT_EQ(heard.notices,
              (std::vector<std::string>{"ready rewardedVideo", "started rewardedVideo"}));
}

} // namespace
} // namespace Tessel::Platform::LocalStore
