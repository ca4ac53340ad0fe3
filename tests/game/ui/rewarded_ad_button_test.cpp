/*
 * Follows a rewarded video from the button to the stored coins, using a video service that counts
 * down as the test advances time. The button has the service show its placement and credits the
 * configured coins when it hears of a finished video. On the map an alert follows as well.
 * Skipped, failed and foreign videos give nothing, and a button that is switched off does not hear
 * of the end.
 */
#include "core/alert_popup.h"
#include "core/behaviour.h"
#include "core/graphic.h"
#include "game/common/stored_keys.h"
#include "game/scenes/home_scene.h"
#include "game/scenes/level_scene.h"
#include "game/scenes/meta_scene_rig.h"
#include "game/ui/rewarded_ad_button.h"

#include <gtest/gtest.h>

namespace Tessel::Game::UI {
namespace {

using Common::StoredKeys::NUM_COINS;
using Platform::ShowResult;

class RewardedAdButtonTest : public ::testing::Test {
protected:
    RewardedAdButton& OnTheMap() {
        rig.Load(Scenes::LevelScene::SCENE_NAME);
        // The cast to a reference throws if another scene was loaded, so the test stops here and
        // does not go on with the wrong one.
        auto& map = dynamic_cast<Scenes::LevelScene&>(*rig.Scene());
        EXPECT_TRUE(map.rewardedAdButton->IsLiveSelf());
        return *map.rewardedAdButton->Find<RewardedAdButton>();
    }
    // Read from the game's configuration, so the expected sums stay right when the reward is
    // changed there.
    int Reward() const { return rig.manager->gameConfig.rewardedAdCoins; }

    Testing::MetaSceneRig rig;
};

TEST_F(RewardedAdButtonTest, TheButtonReadiesTheServiceWithTheConfiguredGame) {
    OnTheMap();
    EXPECT_TRUE(rig.rewardedVideo.IsInitialized());
    EXPECT_EQ(rig.rewardedVideo.GameId(), rig.manager->gameConfig.rewardedVideoGameId);
}

TEST_F(RewardedAdButtonTest, AFinishedVideoOnTheMapCreditsTheCoinsAndSaysSo) {
    RewardedAdButton& button = OnTheMap();
    const int coins = rig.store.GetInt(NUM_COINS);
    button.ShowRewardedAd();
    ASSERT_TRUE(rig.rewardedVideo.Showing().has_value());
    EXPECT_EQ(*rig.rewardedVideo.Showing(), "rewardedVideo");
    // Stops 0.01 seconds before the end, to show that the coins come with the finish and not with
    // the start of the video.
    rig.Advance(rig.rewardedVideo.countdown - 0.01);
    EXPECT_EQ(rig.store.GetInt(NUM_COINS), coins);
    rig.Advance(0.01);
    EXPECT_EQ(rig.store.GetInt(NUM_COINS), coins + Reward());
    auto* alert = rig.Top<Core::AlertPopup>();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->titleText->GetText(), "Reward");
    EXPECT_EQ(alert->bodyText->GetText(), "You earned " + std::to_string(Reward()) + " coins!");
}

TEST_F(RewardedAdButtonTest, ASkippedOrFailedVideoCreditsNothing) {
    RewardedAdButton& button = OnTheMap();
    const int coins = rig.store.GetInt(NUM_COINS);
    button.ShowRewardedAd();
    rig.rewardedVideo.Skip();
    // A second video can be shown only if the skipped one has been closed properly, so this also
    // covers the way back from a skip.
    button.ShowRewardedAd();
    rig.rewardedVideo.Interrupt("the video could not be loaded");
    rig.Advance(10.0);
    EXPECT_EQ(rig.store.GetInt(NUM_COINS), coins);
    EXPECT_FALSE(rig.Scene()->HasOpenPopup());
    EXPECT_EQ(rig.log.lines.back().message, "the video could not be loaded");
    EXPECT_EQ(rig.log.lines.back().level, Core::LogLevel::Error);
}

TEST_F(RewardedAdButtonTest, AnotherPlacementGivesNothing) {
    RewardedAdButton& button = OnTheMap();
    const int coins = rig.store.GetInt(NUM_COINS);
    // The result is passed in directly as finished, which leaves the placement's name as the only
    // reason to refuse the coins.
    button.OnRewardedVideoFinished("interstitial", ShowResult::Finished);
    EXPECT_EQ(rig.store.GetInt(NUM_COINS), coins);
}

TEST_F(RewardedAdButtonTest, AwayFromTheMapTheCoinsComeWithoutTheAlert) {
    EXPECT_EQ(rig.store.SetString(Common::StoredKeys::DATE_LAST_PLAYED, "03/15/2024 00:00:00"),
              Platform::StoreResult::Written);
    rig.Load(Scenes::HomeScene::SCENE_NAME);
    RewardedAdButton& button =
        RewardedAdButton::Build(*rig.Scene()->canvas, rig.services, rig.rewardedVideo, {});
    // The button is added by hand to a scene that is already loaded, so it has to be told that it
    // is ready.
    Core::NotifyReady(button.GetNode());
    const int coins = rig.store.GetInt(NUM_COINS);
    button.ShowRewardedAd();
    rig.Advance(rig.rewardedVideo.countdown);
    EXPECT_EQ(rig.store.GetInt(NUM_COINS), coins + Reward());
    EXPECT_FALSE(rig.Scene()->HasOpenPopup());
}

TEST_F(RewardedAdButtonTest, ADisabledButtonHearsNothing) {
    RewardedAdButton& button = OnTheMap();
    const int coins = rig.store.GetInt(NUM_COINS);
    button.GetNode().SetLive(false);
    // The video is started on the service itself, so it runs to its end while the button is off.
    rig.rewardedVideo.Show("rewardedVideo");
    rig.Advance(rig.rewardedVideo.countdown);
    EXPECT_EQ(rig.store.GetInt(NUM_COINS), coins);
    // Switching the button on again must restore its hearing, and the video missed meanwhile is
    // not credited late: only one reward is added below.
    button.GetNode().SetLive(true);
    button.ShowRewardedAd();
    rig.Advance(rig.rewardedVideo.countdown);
    EXPECT_EQ(rig.store.GetInt(NUM_COINS), coins + Reward());
}

} // namespace
} // namespace Tessel::Game::UI
