/*
 * Drives the spin wheel pop-up from the level map, on a rig that supplies the store, the calendar
 * date and the random source. The fixture gives the segments distinct coin prizes; a test then
 * sets the stored coins, spin count and last date, opens the wheel and presses spin. The press
 * settles the outcome at once: the segment is drawn and the price and prize are stored together.
 * What the player sees follows later, when the rig has advanced by the wheel's spinTime and the
 * prize pop-up opens. The tests therefore compare the store, the pop-ups and the coin
 * notifications at different moments of one spin.
 */
#include "core/alert_popup.h"
#include "core/graphic.h"
#include "core/node.h"
#include "game/common/stored_keys.h"
#include "game/popups/buy_coins_popup.h"
#include "game/popups/spin_wheel_popup.h"
#include "game/popups/spin_wheel_prize_popup.h"
#include "game/scenes/level_scene.h"
#include "game/scenes/meta_scene_rig.h"
#include "game/ui/spin_wheel.h"
#include "game/ui/spin_wheel_widget.h"
#include "game/ui/unsaved_change_notice.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Tessel::Game::Popups {
namespace {

using namespace std::chrono;
using Common::DailyBonusType;
using Common::StoredKeys::DATE_LAST_SPIN;
using Common::StoredKeys::NUM_COINS;
using Common::StoredKeys::NUM_SPINS;

// GoogleTest builds a new fixture for each test, so a test that shortens the prize list or makes a
// store row fail does not affect the next one.
class SpinWheelPopupTest : public ::testing::Test {
protected:
    SpinWheelPopupTest() {
        // A reference, so the edits reach the manager's own configuration. Tests may still change
        // the prizes afterwards, as long as they do so before Open.
        Common::GameConfiguration& config = rig.manager->gameConfig;
        // The first spin of a day is free, the next costs 50, and each further one 25 more: 50,
        // 75, 100.
        config.spinWheelCost = 50;
        config.spinWheelCostIncrement = 25;
        // Every segment a coin prize of its own amount, so the prize tells the segment.
        config.spinWheelItems.clear();
        // Segment 0 pays 1000 and segment 7 pays 8000. The helpers turn a segment back into its
        // prize with the same formula, 1000 * (index + 1).
        for (int i = 0; i < SpinWheelPopup::SEGMENTS; ++i) {
            config.spinWheelItems.push_back({DailyBonusType::Coins1, 1000 * (i + 1)});
        }
        // A fixed day, because the stored last spin date is compared with it to decide whether a
        // spin is free.
        rig.SetDate(year{2024} / March / 15);
        rig.Load(Scenes::LevelScene::SCENE_NAME);
    }
    // Opens the wheel as the map's button does.
    SpinWheelPopup* Open() {
        // The cast to a reference throws if the current scene is not the level scene, so a wrong
        // scene cannot pass unnoticed.
        dynamic_cast<Scenes::LevelScene&>(*rig.Scene()).OnSpinWheelButtonPressed();
        return rig.Top<SpinWheelPopup>();
    }
    // Spins once and lets the wheel come to rest; returns the coins the prize was worth.
    int SpinToTheEnd(SpinWheelPopup& popup) {
        popup.OnSpinButtonPressed();
        // The segment is already drawn when the press returns, so the prize is known before the
        // wheel has turned. Segment 2, for example, gives 3000.
        const int prize = 1000 * (popup.selectedItem + 1);
        rig.Advance(popup.wheel->spinTime);
        return prize;
    }
    // A spin made today already, so that the next one costs spinWheelCost, and the balance.
    void SpunTodayWith(int coins) {
        // The date must be the fixture's own day and the count above zero for the wheel to open
        // with a price. With a count of 1 the price is the base 50, as the free spin is the one
        // counted.
        EXPECT_EQ(rig.store.SetString(DATE_LAST_SPIN, "03/15/2024 00:00:00"),
                  Platform::StoreResult::Written);
        EXPECT_EQ(rig.store.SetInt(NUM_SPINS, 1), Platform::StoreResult::Written);
        EXPECT_EQ(rig.store.SetInt(NUM_COINS, coins), Platform::StoreResult::Written);
    }
    static bool PriceShown(const SpinWheelPopup& popup) {
        // The price counts as shown only when both the number and the coin beside it are live.
        return popup.costText->GetNode().IsLiveSelf() && popup.coinImage->GetNode().IsLiveSelf();
    }

    // Members are built before the constructor's body runs, so the rig is ready when the
    // configuration is filled.
    Testing::MetaSceneRig rig;
};

TEST_F(SpinWheelPopupTest, TheSegmentsShowTheConfiguredPrizes) {
    SpinWheelPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->items[0]->amountText->GetText(), "1000");
    EXPECT_EQ(popup->items[7]->amountText->GetText(), "8000");
}

TEST_F(SpinWheelPopupTest, SpinPricesOverOneDay) {
    EXPECT_EQ(rig.store.SetInt(NUM_COINS, 1000), Platform::StoreResult::Written);
    struct Spin {
        bool free;
        int price;
    };
    int coins = 1000;
    // The wheel is opened anew for each spin, so the price has to come from the stored count and
    // not from the pop-up's memory. The price fields are checked only for paid spins.
    for (const Spin& expected :
         {Spin{true, 0}, Spin{false, 50}, Spin{false, 75}, Spin{false, 100}}) {
        SpinWheelPopup* popup = Open();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->isFreeSpin, expected.free);
        EXPECT_EQ(PriceShown(*popup), !expected.free);
        if (!expected.free) {
            EXPECT_EQ(popup->spinCost, expected.price);
            EXPECT_EQ(popup->costText->GetText(), std::to_string(expected.price));
        }
        // The expected balance is carried from spin to spin. If the free spin lands on segment 2,
        // 1000 becomes 4000; a paid spin on segment 0 then gives 4000 + 1000 - 50 = 4950.
        coins += SpinToTheEnd(*popup) - expected.price;
        EXPECT_EQ(rig.store.GetInt(NUM_COINS), coins);
        rig.Scene()->CloseCurrentPopup(); // the prize
    }
    // The free spin is counted along with the three paid ones.
    EXPECT_EQ(rig.store.GetInt(NUM_SPINS), 4);
    EXPECT_EQ(rig.store.GetString(DATE_LAST_SPIN), "03/15/2024 00:00:00");

    // The next calendar day the first spin is free again.
    rig.SetDate(year{2024} / March / 16, 0);
    SpinWheelPopup* nextDay = Open();
    EXPECT_TRUE(nextDay->isFreeSpin);
    // Opening the wheel on a new day is enough to reset the count; no spin has been pressed yet.
    EXPECT_EQ(rig.store.GetInt(NUM_SPINS), 0);
}

TEST_F(SpinWheelPopupTest, ThePriceAndThePrizeAreOneChangeShownWhenTheWheelStops) {
    // A fixed seed makes the drawn segment the same on each run.
    rig.engine.PlatformRandom().seed(7);
    SpunTodayWith(100);
    std::vector<int> heardCoins;
    const Common::Subscription subscription =
        rig.manager->coinsSystem.Subscribe([&](int coins) { heardCoins.push_back(coins); });
    SpinWheelPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    // Forgets the writes made by the setup, so that the transactions listed below are those of the
    // spin alone.
    rig.store.ClearWrites();
    popup->OnSpinButtonPressed();
    const int segment = popup->selectedItem;
    // For segment 2 this is 100 - 50 + 3000 = 3050, stored as soon as the button is pressed.
    const int balance = 100 - 50 + 1000 * (segment + 1);
    EXPECT_EQ(popup->wheelAnimator->LastTrigger(),
              SpinWheelPopup::SEGMENT_TRIGGERS[static_cast<std::size_t>(segment)]);
    // A kill while the wheel turns finds the spin paid and its prize kept, or neither.
    using Keys = std::vector<std::vector<std::string>>;
    // One transaction holding four writes in this order. The coins appear twice, first for the
    // price and last for the prize.
    EXPECT_EQ(rig.TransactionKeys(), (Keys{{std::string(NUM_COINS), std::string(NUM_SPINS),
                                            std::string(DATE_LAST_SPIN), std::string(NUM_COINS)}}));
    EXPECT_EQ(rig.store.GetInt(NUM_COINS), balance);
    // Pressing again while it turns changes nothing.
    popup->OnSpinButtonPressed();
    // One spin from the setup plus this one. A second press that was accepted would make it 3.
    EXPECT_EQ(rig.store.GetInt(NUM_SPINS), 2);

    // The balance shown changes when the wheel comes to rest, with the prize.
    rig.Advance(popup->wheel->spinTime - 0.01);
    EXPECT_TRUE(heardCoins.empty());
    EXPECT_EQ(rig.Top<SpinWheelPrizePopup>(), nullptr);
    rig.Advance(0.01);
    ASSERT_FALSE(heardCoins.empty());
    // Listeners may be told more than once, but each time with the final balance. The 50 coins
    // left between price and prize must never be heard.
    EXPECT_EQ(std::count(heardCoins.begin(), heardCoins.end(), balance), std::ssize(heardCoins));
    auto* prize = rig.Top<SpinWheelPrizePopup>();
    ASSERT_NE(prize, nullptr);
    EXPECT_EQ(prize->text->GetText(), std::to_string(1000 * (segment + 1)));
    // The prize has taken the wheel's place instead of lying on top of it.
    EXPECT_EQ(rig.Scene()->currentPopups.size(), 1u);
    rig.manager->coinsSystem.Unsubscribe(subscription);
}

TEST_F(SpinWheelPopupTest, ASpinWhosePrizeCannotBeStoredCostsNothingAndDoesNotTurn) {
    // Every segment a bomb, and the bombs' row refused: the whole spin is refused with it.
    for (Common::SpinWheelItem& item : rig.manager->gameConfig.spinWheelItems) {
        item = {DailyBonusType::Bomb, 2};
    }
    rig.store.FailWritesTo(Common::StoredKeys::NumBoostersKey(Common::BoosterType::Bomb));
    // The free case has to run first, since it needs a store without a spin date. The refused spin
    // leaves none behind, and the paid case then writes one.
    for (const bool free : {true, false}) {
        if (free) {
            EXPECT_EQ(rig.store.SetInt(NUM_COINS, 100), Platform::StoreResult::Written);
        } else {
            SpunTodayWith(100);
        }
        SpinWheelPopup* popup = Open();
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(popup->isFreeSpin, free);
        popup->OnSpinButtonPressed();
        EXPECT_FALSE(popup->isSpinning) << free;
        EXPECT_EQ(rig.store.GetInt(NUM_COINS), 100) << free;
        // The count stays where the setup left it: 0 before the free spin, 1 before the paid one.
        EXPECT_EQ(rig.store.GetInt(NUM_SPINS), free ? 0 : 1) << free;
        EXPECT_EQ(rig.store.HasKey(DATE_LAST_SPIN), !free) << free;
        auto* alert = dynamic_cast<Core::AlertPopup*>(rig.Scene()->CurrentPopup());
        ASSERT_NE(alert, nullptr) << free;
        EXPECT_EQ(alert->bodyText->GetText(), UI::UNSAVED_PURCHASE_TEXT);
        // Time runs on so that a prize still scheduled after the refusal would have a chance to
        // appear.
        rig.Advance(10.0);
        EXPECT_EQ(rig.Top<SpinWheelPrizePopup>(), nullptr) << free;
        rig.Scene()->CloseCurrentPopup(); // the notice
        rig.Scene()->CloseCurrentPopup(); // the wheel
        rig.Advance(1.0);
    }
}

TEST_F(SpinWheelPopupTest, TheWheelTurnsSlowerAndSlowerAndStopsWithThePrizeUnderThePointer) {
    for (const unsigned seed : {3u, 7u, 11u}) {
        rig.engine.PlatformRandom().seed(seed);
        // The rounds share one day, so the first spin is free and the later ones cost 50 and 75.
        // Resetting the balance keeps them all affordable.
        EXPECT_EQ(rig.store.SetInt(NUM_COINS, 10000), Platform::StoreResult::Written);
        SpinWheelPopup* popup = Open();
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(popup->GetNode().FindChild("Pointer"), nullptr);
        const Core::Node& wheel = popup->wheel->GetNode();
        const float start = wheel.localRotation;
        popup->OnSpinButtonPressed();
        const int segment = popup->selectedItem;
        // The angle turned in each second of the spin: it turns all along, each second less.
        std::vector<float> turned;
        float last = start;
        for (int second = 0; second < 4; ++second) {
            // The last quarter is cut short by 0.02 seconds, so its angle is read while the wheel
            // is still turning. The rest of the time is advanced further down.
            rig.Advance(popup->wheel->spinTime / 4.0 - (second == 3 ? 0.02 : 0.0));
            turned.push_back(wheel.localRotation - last);
            last = wheel.localRotation;
        }
        for (std::size_t i = 0; i + 1 < turned.size(); ++i) {
            EXPECT_GT(turned[i], turned[i + 1]) << "seed " << seed << " second " << i;
            EXPECT_GT(turned[i + 1], 0.0f) << "seed " << seed;
        }
        // The allowance of one degree covers the little that is still to be turned in the last
        // 0.02 seconds.
        EXPECT_GE(wheel.localRotation - start, 360.0f * UI::SpinWheel::FULL_TURNS - 1.0f);
        rig.Advance(0.02);
        // At rest, the segment drawn stands at the top, under the pointer, and it is paid.
        const float rest = std::fmod(wheel.localRotation, 360.0f);
        // Eight segments of 45 degrees fill the circle, so segment 3 comes to rest at 135 degrees
        // once the whole turns are taken off.
        EXPECT_NEAR(rest, 45.0f * static_cast<float>(segment), 0.01f) << "seed " << seed;
        auto* prize = rig.Top<SpinWheelPrizePopup>();
        ASSERT_NE(prize, nullptr);
        EXPECT_EQ(prize->text->GetText(), std::to_string(1000 * (segment + 1)));
        rig.Scene()->CloseCurrentPopup();
    }
}

TEST_F(SpinWheelPopupTest, APaidSpinWithTooFewCoinsGoesToTheCoinShopWithoutComingBack) {
    // One coin less than the price of 50, the closest balance that must be refused.
    SpunTodayWith(49);
    SpinWheelPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    popup->OnSpinButtonPressed();
    EXPECT_EQ(rig.store.GetInt(NUM_COINS), 49);
    EXPECT_EQ(rig.store.GetInt(NUM_SPINS), 1);
    auto* coinShop = rig.Top<BuyCoinsPopup>();
    ASSERT_NE(coinShop, nullptr);
    coinShop->OnCloseButtonPressed();
    // Closing the shop leads straight to the map; the wheel does not open again behind it.
    EXPECT_FALSE(rig.Scene()->HasOpenPopup());
}

TEST_F(SpinWheelPopupTest, AWheelShortOfPrizesTakesNoCoinsAndDoesNotSpin) {
    // Fewer prizes than segments. The 500 coins easily cover the price, so the refusal can only
    // come from the short list.
    rig.manager->gameConfig.spinWheelItems.resize(3);
    SpunTodayWith(500);
    SpinWheelPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    popup->OnSpinButtonPressed();
    EXPECT_FALSE(popup->isSpinning);
    EXPECT_EQ(rig.store.GetInt(NUM_COINS), 500);
    EXPECT_EQ(rig.store.GetInt(NUM_SPINS), 1);
}

} // namespace
} // namespace Tessel::Game::Popups
