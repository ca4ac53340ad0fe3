/*
 * Opens the lives shop in a loaded level scene and checks its refill button against the stored
 * lives and coins. Lives are lowered through the lives system or written to the store before
 * opening, and the tests then read the hearts, the countdown text and the button state. A refill
 * either takes its price and fills the lives, or leads to the coin shop, which brings the lives
 * shop back when it closes.
 */
#include "core/animated_button.h"
#include "core/graphic.h"
#include "core/node.h"
#include "game/common/stored_keys.h"
#include "game/popups/buy_coins_popup.h"
#include "game/popups/buy_lives_popup.h"
#include "game/scenes/level_scene.h"
#include "game/scenes/meta_scene_rig.h"

#include <gtest/gtest.h>

namespace Tessel::Game::Popups {
namespace {

using Common::StoredKeys::NUM_COINS;
using Common::StoredKeys::NUM_LIVES;

class BuyLivesPopupTest : public ::testing::Test {
protected:
    BuyLivesPopupTest() { rig.Load(Scenes::LevelScene::SCENE_NAME); }
    BuyLivesPopup* Open() {
        return rig.Scene()->OpenPopup<BuyLivesPopup>(Core::PopupPath<BuyLivesPopup>());
    }
    // A heart counts as filled when its sprite has the name of the popup's life sprite, so the
    // result follows what is drawn and not the stored number.
    static int FilledHearts(const BuyLivesPopup& popup) {
        int filled = 0;
        for (const Core::Image* heart : popup.lifeImages) {
            filled += heart->GetSprite().name == popup.lifeSprite.name ? 1 : 0;
        }
        return filled;
    }
    int Cost() const { return rig.manager->gameConfig.livesRefillCost; }
    int MaxLives() const { return rig.manager->gameConfig.maxLives; }

    Testing::MetaSceneRig rig;
};

TEST_F(BuyLivesPopupTest, WithFullLivesTheRefillIsDisabledOnOpening) {
    // No lives are written first, so the rig's starting state already has full lives, and there is
    // nothing to refill.
    BuyLivesPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->refillButton->interactable);
    EXPECT_EQ(popup->refillButtonImage->GetSprite().name, popup->refillButtonDisabledSprite.name);
    EXPECT_EQ(popup->timeToNextLifeText->GetText(), "Full");
    EXPECT_EQ(popup->refillCostText->GetText(), std::to_string(Cost()));
    EXPECT_EQ(FilledHearts(*popup), 5);
}

TEST_F(BuyLivesPopupTest, ARefillWithEnoughCoinsFillsTheLivesAndTakesItsPrice) {
    // Two lives go through the lives system, which also starts the countdown; writing the number
    // alone would not show that the refill stops it.
    EXPECT_EQ(rig.manager->livesSystem.RemoveLife(), Platform::StoreResult::Written);
    EXPECT_EQ(rig.manager->livesSystem.RemoveLife(), Platform::StoreResult::Written);
    // Five coins more than the price, so the balance left must be exactly 5 and a wrong price
    // would show.
    EXPECT_EQ(rig.store.SetInt(NUM_COINS, Cost() + 5), Platform::StoreResult::Written);
    BuyLivesPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->refillButton->interactable);
    EXPECT_EQ(FilledHearts(*popup), MaxLives() - 2);
    EXPECT_EQ(popup->timeToNextLifeText->GetText(), "30:00");

    rig.Tap(popup->GetNode(), "RefillButton");
    EXPECT_EQ(rig.store.GetInt(NUM_LIVES), MaxLives());
    EXPECT_EQ(rig.store.GetInt(NUM_COINS), 5);
    EXPECT_FALSE(rig.manager->livesSystem.IsCountdownRunning());
    // The popup stays open after the refill and updates itself: the same pointer now shows full
    // lives and a disabled button.
    EXPECT_EQ(popup->timeToNextLifeText->GetText(), "Full");
    EXPECT_FALSE(popup->refillButton->interactable);
    EXPECT_TRUE(popup->lifeParticles->IsPlaying());
}

TEST_F(BuyLivesPopupTest, TooFewCoinsOpenTheCoinShopAndTheLivesShopComesBackWhenItCloses) {
    EXPECT_EQ(rig.manager->livesSystem.RemoveLife(), Platform::StoreResult::Written);
    // One coin below the price, so neither the lives nor the coins may change on the first tap.
    EXPECT_EQ(rig.store.SetInt(NUM_COINS, Cost() - 1), Platform::StoreResult::Written);
    BuyLivesPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    rig.Tap(popup->GetNode(), "RefillButton");
    EXPECT_EQ(rig.store.GetInt(NUM_LIVES), MaxLives() - 1);
    EXPECT_EQ(rig.store.GetInt(NUM_COINS), Cost() - 1);
    auto* coinShop = rig.Top<BuyCoinsPopup>();
    ASSERT_NE(coinShop, nullptr);

    // Adds 100 coins, which makes Cost() + 99. The refill after the return then leaves 99, as
    // checked at the end.
    coinShop->OnBuyButtonPressed(100);
    coinShop->OnCloseButtonPressed();
    // The lives shop that comes back is fetched from the scene, not through the earlier pointer,
    // and its button has to work like that of a newly opened one.
    BuyLivesPopup* again = rig.Top<BuyLivesPopup>();
    ASSERT_NE(again, nullptr);
    rig.Tap(again->GetNode(), "RefillButton");
    EXPECT_EQ(rig.store.GetInt(NUM_LIVES), MaxLives());
    EXPECT_EQ(rig.store.GetInt(NUM_COINS), 99);
}

TEST_F(BuyLivesPopupTest, OnlyFiveHeartsAreEverFilled) {
    // With 7 of 8 lives the popup has more lives than hearts to fill. The hearts stop at 5, while
    // the button still compares with the maximum of 8 and stays enabled.
    rig.manager->gameConfig.maxLives = 8;
    EXPECT_EQ(rig.store.SetInt(NUM_LIVES, 7), Platform::StoreResult::Written);
    BuyLivesPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(FilledHearts(*popup), 5);
    EXPECT_TRUE(popup->refillButton->interactable);
}

} // namespace
} // namespace Tessel::Game::Popups
