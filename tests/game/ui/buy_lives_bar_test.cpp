/*
 * Loads the level scene, finds its lives bar and checks the count, the timer text and the buy
 * button. Life changes come from the lives system or straight through the countdown callback.
 */
#include "core/graphic.h"
#include "game/common/stored_keys.h"
#include "game/popups/buy_lives_popup.h"
#include "game/scenes/level_scene.h"
#include "game/scenes/meta_scene_rig.h"
#include "game/ui/buy_lives_bar.h"

#include <gtest/gtest.h>

namespace Tessel::Game::UI {
namespace {

using Common::StoredKeys::NUM_LIVES;

class BuyLivesBarTest : public ::testing::Test {
protected:
    // Loads the scene on each call, so a test calls it once and keeps the reference.
    BuyLivesBar& Bar() {
        rig.Load(Scenes::LevelScene::SCENE_NAME);
        return *Testing::MetaSceneRig::Find(*rig.Scene()->canvas, "BuyLivesBar")
                    ->Find<BuyLivesBar>();
    }
    // The bar shows the button's state by its picture, so the sprite names are compared.
    bool ButtonEnabled(const BuyLivesBar& bar) const {
        return bar.buttonImage->GetSprite().name == bar.enabledButtonSprite.name;
    }

    Testing::MetaSceneRig rig;
};

TEST_F(BuyLivesBarTest, FullLivesShowFullAndTheButtonOpensNothing) {
    BuyLivesBar& bar = Bar();
    EXPECT_EQ(bar.timeToNextLifeText->GetText(), "Full");
    EXPECT_EQ(bar.numLivesText->GetText(), std::to_string(rig.manager->gameConfig.maxLives));
    EXPECT_FALSE(ButtonEnabled(bar));
    bar.OnBuyButtonPressed();
    EXPECT_FALSE(rig.Scene()->HasOpenPopup());
}

TEST_F(BuyLivesBarTest, TheTimerFollowsTheCountdownAndTheButtonOpensTheLivesShop) {
    BuyLivesBar& bar = Bar();
    // One life below the maximum starts the countdown at 30:00.
    EXPECT_EQ(rig.manager->livesSystem.RemoveLife(), Platform::StoreResult::Written);
    EXPECT_EQ(bar.timeToNextLifeText->GetText(), "30:00");
    EXPECT_TRUE(ButtonEnabled(bar));
    rig.Frames(20); // one second
    EXPECT_EQ(bar.timeToNextLifeText->GetText(), "29:59");
    bar.OnBuyButtonPressed();
    EXPECT_NE(rig.Top<Popups::BuyLivesPopup>(), nullptr);
}

TEST_F(BuyLivesBarTest, TheTimerLeavesTheHoursOut) {
    BuyLivesBar& bar = Bar();
    // 3723 seconds are 1:02:03; the hour is dropped and 02:03 remains. The zero lives also switch
    // the heart to its disabled picture.
    bar.OnLivesCountdownUpdated(std::chrono::seconds{3600 + 2 * 60 + 3}, 0);
    EXPECT_EQ(bar.timeToNextLifeText->GetText(), "02:03");
    EXPECT_EQ(bar.lifeImage->GetSprite().name, bar.disabledLifeSprite.name);
    EXPECT_EQ(bar.numLivesText->GetText(), "0");
}

} // namespace
} // namespace Tessel::Game::UI
