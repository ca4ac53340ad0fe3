/*
 * Opens the coin shop in a loaded level scene and checks the balance it shows, the events it
 * reports and what a pack credits. The rig's purchase service records the requested products and
 * answers with a result that a test can choose, so success, cancelling and failure run through the
 * same popup code.
 */
#include "core/graphic.h"
#include "core/node.h"
#include "game/common/stored_keys.h"
#include "game/popups/buy_coins_popup.h"
#include "game/scenes/level_scene.h"
#include "game/scenes/meta_scene_rig.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Tessel::Game::Popups {
namespace {

using Common::StoredKeys::NUM_COINS;

// Loads the level scene first, because popups are opened through the scene that the rig currently
// holds.
class BuyCoinsPopupTest : public ::testing::Test {
protected:
    BuyCoinsPopupTest() { rig.Load(Scenes::LevelScene::SCENE_NAME); }
    BuyCoinsPopup* Open() {
        return rig.Scene()->OpenPopup<BuyCoinsPopup>(Core::PopupPath<BuyCoinsPopup>());
    }

    Testing::MetaSceneRig rig;
};

TEST_F(BuyCoinsPopupTest, OpeningReportsThePremiumStoreAndShowsTheGroupedBalance) {
    // Stored before opening, since the text is checked straight afterwards without a further
    // change of coins.
    EXPECT_EQ(rig.store.SetInt(NUM_COINS, 12345), Platform::StoreResult::Written);
    BuyCoinsPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->numCoinsText->GetText(), "12,345");
    const auto& events = rig.analytics.Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, Platform::AnalyticsEventType::FirstInteraction);
    EXPECT_EQ(events[1].type, Platform::AnalyticsEventType::StoreOpened);
    EXPECT_EQ(events[1].name, "premium");
}

TEST_F(BuyCoinsPopupTest, ABoughtPackCreditsItsCoinsWithABurst) {
    EXPECT_EQ(rig.store.SetInt(NUM_COINS, 900), Platform::StoreResult::Written);
    BuyCoinsPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    rig.Tap(popup->GetNode(), "Pack2");
    // The button names count from one and the pack list from zero, so Pack2 buys packs[1].
    EXPECT_EQ(rig.purchases.Requests(), std::vector<std::string>{popup->packs[1].productId});
    EXPECT_EQ(rig.store.GetInt(NUM_COINS), 900 + popup->packs[1].coins);
    // With 900 coins before, this text also fixes the size of the pack: 900 + 550 = 1,450.
    EXPECT_EQ(popup->numCoinsText->GetText(), "1,450");
    EXPECT_TRUE(popup->coinsParticles->IsPlaying());
}

TEST_F(BuyCoinsPopupTest, ACancelledOrFailedPurchaseCreditsNothing) {
    EXPECT_EQ(rig.store.SetInt(NUM_COINS, 10), Platform::StoreResult::Written);
    BuyCoinsPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    for (Platform::PurchaseResult result :
         {Platform::PurchaseResult::Cancelled, Platform::PurchaseResult::Failed}) {
        // The result is changed before each press. The two recorded requests at the end show that
        // both presses reached the purchase service, so the unchanged balance is not due to an
        // ignored button.
        rig.purchases.result = result;
        popup->OnPackButtonPressed(0);
    }
    EXPECT_EQ(rig.store.GetInt(NUM_COINS), 10);
    EXPECT_EQ(rig.purchases.Requests().size(), 2u);
}

} // namespace
} // namespace Tessel::Game::Popups
