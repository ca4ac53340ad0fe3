/*
 * Opens the booster shop over a level and checks what its buy button does to the stored coins, the
 * booster stock, the sounds, the analytics and the popups on screen. The fixture fixes one offer,
 * three bombs for 100 coins, and Open hands the popup the bomb button it was called from. Each
 * test stores a balance before opening, then taps BuyButton and follows one outcome: a purchase, a
 * refused write, too few coins with or without a coin shop to go to, or a scene that is not a
 * level scene.
 */
#include "board_rig.h"
#include "core/alert_popup.h"
#include "core/graphic.h"
#include "game/common/stored_keys.h"
#include "game/popups/buy_boosters_popup.h"
#include "game/ui/unsaved_change_notice.h"
#include "support/level_popup_rig.h"
#include "support/scene_rig.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Tessel::Game::Popups {
namespace {

using Common::BoosterType;
using Parameters = std::vector<std::pair<std::string, std::string>>;

// Sets the offer and the selected level before a popup is opened, as the popup shows the price and
// amount on opening and its events name level 7. The bomb button is a member, so it outlives the
// popups that point to it.
class BuyBoostersPopupTest : public ::testing::Test {
protected:
    BuyBoostersPopupTest() {
        Common::GameConfiguration& config = rig.manager->gameConfig;
        config.ingameBoosterCost[BoosterType::Bomb] = 100;
        config.ingameBoosterAmount[BoosterType::Bomb] = 3;
        rig.manager->lastSelectedLevel = 7;
    }

    // The callback passes the button to the popup while it is being opened, which is how the shop
    // knows what it sells.
    BuyBoostersPopup* Open() {
        return rig.Open<BuyBoostersPopup>([this](BuyBoostersPopup& p) { p.SetBooster(bomb); });
    }
    int Coins() const { return rig.store.GetInt(Common::StoredKeys::NUM_COINS); }
    // Gives nullptr both when no popup is open and when the current one is something other than
    // the booster shop.
    BuyBoostersPopup* Shop() const {
        Core::Popup* current = rig.scene->CurrentPopup();
        return current ? current->GetNode().Find<BuyBoostersPopup>() : nullptr;
    }

    Testing::LevelPopupRig rig;
    Lab::FixedBoosterButton bomb{BoosterType::Bomb};
};

TEST_F(BuyBoostersPopupTest, ShowsThePackTheBalanceAndReportsTheShopOpened) {
    EXPECT_EQ(rig.store.SetInt(Common::StoredKeys::NUM_COINS, 1250),
              Platform::StoreResult::Written);
    BuyBoostersPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->buyButton, &bomb);
    EXPECT_EQ(popup->boosterAmountText->GetText(), "x3");
    EXPECT_EQ(popup->boosterCostText->GetText(), "100");
    EXPECT_EQ(popup->numCoinsText->GetText(), "1250");

    const std::vector<Platform::AnalyticsEvent>& events = rig.analytics.Events();
    // The click on the item comes from SetBooster in the opening callback, so it is recorded
    // before the two events that opening itself reports.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, Platform::AnalyticsEventType::StoreItemClick); // set up first
    EXPECT_EQ(events[1].type, Platform::AnalyticsEventType::FirstInteraction);
    EXPECT_EQ(events[1].name, "level_7");
    EXPECT_EQ(events[2].type, Platform::AnalyticsEventType::StoreOpened);
    EXPECT_EQ(events[2].name, "soft");
}

TEST_F(BuyBoostersPopupTest, BuyingSpendsThePriceAndAddsOnePackWhichTheButtonsHear) {
    EXPECT_EQ(rig.store.SetInt(Common::StoredKeys::NUM_COINS, 250), Platform::StoreResult::Written);
    // Both start at values that the expected notification cannot leave behind, so a callback that
    // did not run would be noticed.
    int heardAmount = -1;
    bool heardIncrease = false;
    const Common::Subscription subscription =
        rig.manager->boostersSystem.Subscribe([&](BoosterType type, int amount, bool increased) {
            if (type == BoosterType::Bomb) {
                heardAmount = amount;
                heardIncrease = increased;
            }
        });
    BuyBoostersPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    // Drops the three events from opening, so that the purchase can be checked as the single event
    // left.
    rig.analytics.Clear();
    rig.Tap(popup->GetNode(), "BuyButton");

    // One purchase takes 250 - 100 = 150 coins and adds the configured 3 bombs to an empty stock.
    EXPECT_EQ(Coins(), 150);
    EXPECT_EQ(rig.manager->boostersSystem.GetNumBoosters(BoosterType::Bomb), 3);
    EXPECT_EQ(heardAmount, 3);
    EXPECT_TRUE(heardIncrease);
    EXPECT_FALSE(rig.scene->HasOpenPopup());
    EXPECT_TRUE(popup->coinParticles->IsPlaying()); // it is still closing
    EXPECT_EQ(rig.audio.PlayedClips(), std::vector<std::string>{"CoinsPopButton"});
    ASSERT_EQ(rig.analytics.Events().size(), 1u);
    const Platform::AnalyticsEvent& acquired = rig.analytics.Events().front();
    EXPECT_EQ(acquired.type, Platform::AnalyticsEventType::ItemAcquired);
    EXPECT_EQ(acquired.name, "Bomb");
    // The amount in the event counts packs, so it is 1 although three boosters were added.
    EXPECT_EQ(acquired.parameters,
              (Parameters{{"currency", "soft"}, {"context", "level 7"}, {"amount", "1"}}));
    // The callback writes to locals of this test, while the rig lives on until the fixture is
    // destroyed, so the subscription has to end here.
    rig.manager->boostersSystem.Unsubscribe(subscription);
}

TEST_F(BuyBoostersPopupTest, APurchaseThatCannotBeStoredTakesNoCoinsAndSaysSo) {
    EXPECT_EQ(rig.store.SetInt(Common::StoredKeys::NUM_COINS, 250), Platform::StoreResult::Written);
    std::vector<int> heardCoins;
    const Common::Subscription subscription =
        rig.manager->coinsSystem.Subscribe([&](int coins) { heardCoins.push_back(coins); });
    // The booster's row is refused after the coins were taken in the same change.
    rig.store.FailWritesTo(Common::StoredKeys::NumBoostersKey(BoosterType::Bomb));
    BuyBoostersPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    rig.analytics.Clear();
    rig.Tap(popup->GetNode(), "BuyButton");

    EXPECT_EQ(Coins(), 250);
    EXPECT_EQ(rig.manager->boostersSystem.GetNumBoosters(BoosterType::Bomb), 0);
    // One notification is expected even though nothing changed: listeners are told 250 again, so a
    // display that had moved would return to the stored value.
    EXPECT_EQ(heardCoins, std::vector<int>{250}); // the balance that is still stored
    EXPECT_TRUE(rig.analytics.Events().empty());
    // The alert has to be the current popup, so the player sees the notice and not the shop. No
    // acquisition is reported for the failed purchase.
    auto* alert = dynamic_cast<Core::AlertPopup*>(rig.scene->CurrentPopup());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->titleText->GetText(), UI::UNSAVED_CHANGE_TITLE);
    EXPECT_EQ(alert->bodyText->GetText(), UI::UNSAVED_PURCHASE_TEXT);
    rig.manager->coinsSystem.Unsubscribe(subscription);
}

TEST_F(BuyBoostersPopupTest, TooFewCoinsLeadToTheCoinShopAndBackToTheSameButton) {
    // Gives the rig a popup to open under the coin shop's name, so the real one is not needed
    // here.
    rig.RegisterStandIn("BuyCoinsPopup");
    // One coin short of the price of 100, the largest balance that is still refused.
    EXPECT_EQ(rig.store.SetInt(Common::StoredKeys::NUM_COINS, 99), Platform::StoreResult::Written);
    BuyBoostersPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    rig.Tap(popup->GetNode(), "BuyButton");

    EXPECT_EQ(Coins(), 99);
    EXPECT_EQ(rig.manager->boostersSystem.GetNumBoosters(BoosterType::Bomb), 0);
    EXPECT_EQ(rig.audio.PlayedClips(), std::vector<std::string>{"Button"});
    // A single entry shows that the coin shop takes the place of the booster shop and is not
    // stacked on top of it.
    ASSERT_EQ(rig.scene->currentPopups.size(), 1u);
    EXPECT_EQ(rig.scene->CurrentPopup()->GetNode().name, "BuyCoinsPopup");
    rig.Frames(20);

    rig.scene->CurrentPopup()->Close();
    ASSERT_EQ(rig.scene->currentPopups.size(), 1u);
    // The shop is looked up again because it was reopened; the first pointer belongs to the popup
    // that closed before the frames ran. The new one must carry the same button, or it would not
    // know which booster to offer.
    BuyBoostersPopup* again = Shop();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->buyButton, &bomb);
    EXPECT_EQ(again->boosterCostText->GetText(), "100");
}

TEST_F(BuyBoostersPopupTest, WithoutACoinShopTheShopClosesAndWarns) {
    EXPECT_EQ(rig.store.SetInt(Common::StoredKeys::NUM_COINS, 0), Platform::StoreResult::Written);
    BuyBoostersPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    rig.Tap(popup->GetNode(), "BuyButton");
    EXPECT_FALSE(rig.scene->HasOpenPopup());
    EXPECT_TRUE(rig.HasWarning());
}

TEST_F(BuyBoostersPopupTest, OpenedByAnotherSceneTheBuyButtonOnlyCloses) {
    // A scene that is not a level scene, on the same canvas.
    Core::BaseScene& other = rig.scene->GetNode()
                                 .GetParent()
                                 ->CreateChild("OtherScene")
                                 .Attach<Testing::TestScene>(rig.popups);
    other.canvas = rig.scene->canvas;
    // The balance is more than the price, so the purchase is not held back for lack of coins but
    // because the scene is not a level scene.
    EXPECT_EQ(rig.store.SetInt(Common::StoredKeys::NUM_COINS, 250), Platform::StoreResult::Written);
    // Open() goes through the rig's level scene, so the popup is opened here directly on the other
    // scene, with the same setup.
    BuyBoostersPopup* popup = other.OpenPopup<BuyBoostersPopup>(
        Core::PopupPath<BuyBoostersPopup>(), [this](BuyBoostersPopup& p) { p.SetBooster(bomb); });
    ASSERT_NE(popup, nullptr);
    rig.Tap(popup->GetNode(), "BuyButton");

    EXPECT_FALSE(other.HasOpenPopup());
    EXPECT_EQ(Coins(), 250);
    EXPECT_EQ(rig.manager->boostersSystem.GetNumBoosters(BoosterType::Bomb), 0);
}

} // namespace
} // namespace Tessel::Game::Popups
