/*
 * Checks the offer shown when a level runs out of moves or time: its wording and price, buying,
 * the detour to the coin shop, and giving up. The fixture sets different amounts and prices for
 * the two limits, and Open writes the limit into the level before handing the scene to the popup.
 * Outcomes are read from the stored coins, the requested sounds, and the calls that the rig's
 * scene counts.
 */
#include "core/graphic.h"
#include "game/common/stored_keys.h"
#include "game/popups/no_moves_or_time_popup.h"
#include "support/level_popup_rig.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Tessel::Game::Popups {
namespace {

using Common::LimitType;

class NoMovesOrTimePopupTest : public ::testing::Test {
protected:
    NoMovesOrTimePopupTest() {
        Common::GameConfiguration& config = rig.manager->gameConfig;
        // All four numbers differ, so a popup that mixed up moves and time, or an amount and its
        // price, would show a wrong text.
        config.numExtraMoves = 5;
        config.extraMovesCost = 90;
        config.numExtraTime = 15;
        config.extraTimeCost = 120;
    }

    NoMovesOrTimePopup* Open(LimitType limit) {
        // The limit has to be in the level before the popup gets its scene, because the popup
        // works out which offer to show from there.
        rig.level.limitType = limit;
        return rig.Open<NoMovesOrTimePopup>(
            [this](NoMovesOrTimePopup& popup) { popup.SetGameScene(*rig.scene); });
    }

    int Coins() const { return rig.store.GetInt(Common::StoredKeys::NUM_COINS); }

    Testing::LevelPopupRig rig;
};

TEST_F(NoMovesOrTimePopupTest, OffersExtraMovesOrSecondsForTheLevelsLimit) {
    struct Case {
        LimitType limit;
        std::string title1;
        std::string title2;
        std::string cost;
        bool movesShown;
    };
    const std::vector<Case> cases{
        {LimitType::Moves, "Out of moves!", "Add +5 extra moves to continue.", "90", true},
        {LimitType::Time, "Out of time!", "Add +15 extra seconds to continue.", "120", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title1);
        NoMovesOrTimePopup* popup = Open(c.limit);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->title1Text->GetText(), c.title1);
        EXPECT_EQ(popup->title2Text->GetText(), c.title2);
        EXPECT_EQ(popup->costText->GetText(), c.cost);
        // The two groups exclude each other: moves shows one, time the other, and never both.
        EXPECT_EQ(popup->movesGroup->IsLiveSelf(), c.movesShown);
        EXPECT_EQ(popup->timeGroup->IsLiveSelf(), !c.movesShown);
        if (c.movesShown) {
            EXPECT_EQ(popup->numExtraMovesText->GetText(), "+5");
        }
        popup->Close();
        rig.Frames(20);
    }
}

TEST_F(NoMovesOrTimePopupTest, ShowsTheBalanceWithItsThousandsGrouped) {
    // With 1250 a separator is needed, so the text must read 1,250; a balance below 1000 would not
    // show the grouping.
    EXPECT_EQ(rig.store.SetInt(Common::StoredKeys::NUM_COINS, 1250),
              Platform::StoreResult::Written);
    NoMovesOrTimePopup* popup = Open(LimitType::Moves);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->numCoinsText->GetText(), "1,250");
}

TEST_F(NoMovesOrTimePopupTest, BuyingWithEnoughCoinsSpendsThePriceClosesAndContinuesOnce) {
    struct Case {
        LimitType limit;
        int price;
    };
    for (const Case& c : {Case{LimitType::Moves, 90}, Case{LimitType::Time, 120}}) {
        SCOPED_TRACE(c.price);
        // Both purchases run on one scene and one sound log, so the count and the clips start
        // afresh for each, and the balance is set back to 500.
        rig.scene->continueCalls = 0;
        rig.audio.ClearRequests();
        EXPECT_EQ(rig.store.SetInt(Common::StoredKeys::NUM_COINS, 500),
                  Platform::StoreResult::Written);
        NoMovesOrTimePopup* popup = Open(c.limit);
        ASSERT_NE(popup, nullptr);
        rig.Tap(popup->GetNode(), "PlayButton");

        // The price depends on the limit: 500 - 90 leaves 410 for moves, and 500 - 120 leaves 380
        // for time.
        EXPECT_EQ(Coins(), 500 - c.price);
        EXPECT_EQ(rig.audio.PlayedClips(), std::vector<std::string>{"CoinsPopButton"});
        EXPECT_TRUE(popup->coinParticles->IsPlaying()); // it is still closing
        // The scene stops counting the popup as open as soon as closing begins, although its node
        // is still there and playing the particles.
        EXPECT_FALSE(rig.scene->HasOpenPopup());
        EXPECT_EQ(rig.scene->continueCalls, 1);
        EXPECT_EQ(rig.scene->openLosePopupCalls, 0);
        rig.Frames(40);
        // The count is read again after the closing has run its course, since a second call from
        // there would grant the extra moves or time twice.
        EXPECT_EQ(rig.scene->continueCalls, 1);
    }
}

TEST_F(NoMovesOrTimePopupTest, TooFewCoinsSpendNothingAndLeadToTheCoinShop) {
    rig.RegisterStandIn("BuyCoinsPopup");
    // One coin less than the price of 90 tests the edge of the comparison. The balance must be
    // untouched afterwards.
    EXPECT_EQ(rig.store.SetInt(Common::StoredKeys::NUM_COINS, 89), Platform::StoreResult::Written);
    NoMovesOrTimePopup* popup = Open(LimitType::Moves);
    ASSERT_NE(popup, nullptr);
    rig.Tap(popup->GetNode(), "PlayButton");

    EXPECT_EQ(Coins(), 89);
    // The ordinary button sound plays here; the coin sound belongs to a purchase that went
    // through.
    EXPECT_EQ(rig.audio.PlayedClips(), std::vector<std::string>{"Button"});
    EXPECT_EQ(rig.scene->continueCalls, 0);
    // A single open popup shows that the shop replaced the offer instead of covering it.
    ASSERT_EQ(rig.scene->currentPopups.size(), 1u);
    EXPECT_EQ(rig.scene->CurrentPopup()->GetNode().name, "BuyCoinsPopup");
}

TEST_F(NoMovesOrTimePopupTest, ClosingTheCoinShopOpensTheOfferAgainForTheSameLevel) {
    rig.RegisterStandIn("BuyCoinsPopup");
    EXPECT_EQ(rig.store.SetInt(Common::StoredKeys::NUM_COINS, 0), Platform::StoreResult::Written);
    NoMovesOrTimePopup* popup = Open(LimitType::Time);
    ASSERT_NE(popup, nullptr);
    // Called directly, so the path to the shop is tested apart from the buy button. The frames
    // after it let the offer finish closing before the shop is closed.
    popup->OpenCoinsPopup();
    rig.Frames(20);
    ASSERT_NE(rig.scene->CurrentPopup(), nullptr);

    // No frames run after this call, so the offer must come back during the closing itself.
    rig.scene->CurrentPopup()->Close();

    ASSERT_EQ(rig.scene->currentPopups.size(), 1u);
    auto* offer = rig.scene->CurrentPopup()->GetNode().Find<NoMovesOrTimePopup>();
    ASSERT_NE(offer, nullptr);
    // The reopened offer needs its scene set again, and with it the limit: the title must still be
    // the one for time.
    EXPECT_EQ(offer->gameScene, rig.scene);
    EXPECT_EQ(offer->title1Text->GetText(), "Out of time!");
}

TEST_F(NoMovesOrTimePopupTest, WithoutACoinShopTheOfferClosesAndWarns) {
    EXPECT_EQ(rig.store.SetInt(Common::StoredKeys::NUM_COINS, 0), Platform::StoreResult::Written);
    NoMovesOrTimePopup* popup = Open(LimitType::Moves);
    ASSERT_NE(popup, nullptr);
    rig.Tap(popup->GetNode(), "PlayButton");

    // The offer closes before the shop is asked for, so when no shop is registered the scene ends
    // up with no popup and a warning, and the level is not continued.
    EXPECT_FALSE(rig.scene->HasOpenPopup());
    EXPECT_TRUE(rig.HasWarning());
    EXPECT_EQ(rig.scene->continueCalls, 0);
}

TEST_F(NoMovesOrTimePopupTest, GivingUpClosesAndOpensTheLosePopupWithoutTakingALife) {
    NoMovesOrTimePopup* popup = Open(LimitType::Moves);
    ASSERT_NE(popup, nullptr);
    rig.Tap(popup->GetNode(), "ExitButton");

    EXPECT_FALSE(rig.scene->HasOpenPopup());
    // The popup only asks the scene to open the lose popup, and the rig's scene counts that
    // request. The lives stay at 5, so giving up here is not the place where one is taken.
    EXPECT_EQ(rig.scene->openLosePopupCalls, 1);
    EXPECT_EQ(rig.store.GetInt(Common::StoredKeys::NUM_LIVES), 5);
}

} // namespace
} // namespace Tessel::Game::Popups
