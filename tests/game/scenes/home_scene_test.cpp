/*
 * Checks the home screen by driving it through a rig that supplies the clock, the stored values,
 * the room layer and the taps. Most of the tests concern the daily bonus: a date is set, the scene
 * is loaded, the clock is run past the bonus delay, and the pop-up is read and collected. What a
 * visit leaves in the store decides what the following visit shows, so the order of the visits
 * matters. The remaining tests cover the sound and music icons, the switch to offline mode and the
 * settings pop-up.
 */
#include "core/alert_popup.h"
#include "core/animated_button.h"
#include "core/graphic.h"
#include "core/sprite_swapper.h"
#include "game/common/stored_keys.h"
#include "game/popups/daily_bonus_popup.h"
#include "game/popups/settings_popup.h"
#include "game/scenes/home_scene.h"
#include "game/scenes/meta_scene_rig.h"
#include "game/ui/daily_bonus_widget.h"
#include "game/ui/switch_button.h"
#include "game/ui/unsaved_change_notice.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace Tessel::Game::Scenes {
namespace {

using namespace std::chrono;
using Common::StoredKeys::DAILY_BONUS_DAY;
using Common::StoredKeys::DATE_LAST_PLAYED;

// Opens the home screen on that day, waits for the bonus check, and tells which day of the cycle
// the bonus pop-up shows (the last highlighted one), if it opened; then collects it.
std::optional<int> Visit(Testing::MetaSceneRig& rig, year_month_day day) {
    // The date goes in before the load, so that the scene and its delayed bonus check both run on
    // that day.
    rig.SetDate(day);
    rig.Load(HomeScene::SCENE_NAME);
    rig.Advance(HomeScene::DAILY_BONUS_DELAY);
    auto* popup = rig.Top<Popups::DailyBonusPopup>();
    if (!popup) {
        return std::nullopt;
    }
    // Later items overwrite earlier ones, so the highest glittering index wins. A pop-up in which
    // no item glitters also gives nullopt, just as a missing pop-up does.
    std::optional<int> lastActive;
    for (std::size_t i = 0; i < popup->items.size(); ++i) {
        if (popup->items[i]->glitter->IsLiveSelf()) {
            lastActive = static_cast<int>(i);
        }
    }
    // The tap comes after the highlight has been read, so the result tells what was shown even
    // when the collecting itself fails.
    rig.Tap(popup->GetNode(), "CollectButton");
    return lastActive;
}

class HomeSceneTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the dates and days stored by one test do
    // not reach another.
    Testing::MetaSceneRig rig;
};

TEST_F(HomeSceneTest, TheFirstStartShowsDayZeroOfTheBonusAfterHalfASecond) {
    rig.SetDate(year{2024} / March / 15);
    rig.Load(HomeScene::SCENE_NAME);
    // One hundredth of a second before the delay ends nothing may be open; the next step of 0.01
    // lands on the delay itself.
    rig.Advance(HomeScene::DAILY_BONUS_DELAY - 0.01);
    EXPECT_EQ(rig.Top<Popups::DailyBonusPopup>(), nullptr);

    rig.Advance(0.01);
    auto* popup = rig.Top<Popups::DailyBonusPopup>();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->items.size(), 7u);
    EXPECT_TRUE(popup->items[0]->glitter->IsLiveSelf());
    // On the first day the later items must be dark; a loop that lit the whole row would pass the
    // check on item 0 alone.
    for (std::size_t i = 1; i < popup->items.size(); ++i) {
        EXPECT_FALSE(popup->items[i]->glitter->IsLiveSelf()) << "day " << i;
    }
}

TEST_F(HomeSceneTest, CollectingStoresTheDayWithThePrizeInOneChange) {
    // The shipped configuration gives 10 coins on day 0.
    const int coins = rig.store.GetInt(Common::StoredKeys::NUM_COINS);
    rig.SetDate(year{2024} / March / 15);
    rig.Load(HomeScene::SCENE_NAME);
    rig.Advance(HomeScene::DAILY_BONUS_DELAY);
    auto* popup = rig.Top<Popups::DailyBonusPopup>();
    ASSERT_NE(popup, nullptr);
    // Shown is not collected: a kill before the button keeps the bonus due.
    EXPECT_FALSE(rig.store.HasKey(DATE_LAST_PLAYED));
    EXPECT_FALSE(rig.store.HasKey(DAILY_BONUS_DAY));
    // Drops the writes recorded so far, so that the comparison below sees just what the tap wrote.
    rig.store.ClearWrites();
    rig.Tap(popup->GetNode(), "CollectButton");
    using Keys = std::vector<std::vector<std::string>>;
    // The outer list has one entry per transaction and the inner one its keys in order. Splitting
    // the change in two would fail here, and so would storing the coins before the day.
    EXPECT_EQ(rig.TransactionKeys(),
              (Keys{{std::string(DATE_LAST_PLAYED), std::string(DAILY_BONUS_DAY),
                     std::string(Common::StoredKeys::NUM_COINS)}}));
    // The stored number is the day to show next, not the one collected: collecting day 0 leaves 1.
    EXPECT_EQ(rig.store.GetInt(DAILY_BONUS_DAY), 1);
    // The date is kept as month/day/year with a time of midnight.
    EXPECT_EQ(rig.store.GetString(DATE_LAST_PLAYED), "03/15/2024 00:00:00");
    EXPECT_EQ(rig.store.GetInt(Common::StoredKeys::NUM_COINS), coins + 10);
}

TEST_F(HomeSceneTest, ABonusThatCannotBeStoredGrantsNothingSaysSoAndComesAtTheNextVisit) {
    const int coins = rig.store.GetInt(Common::StoredKeys::NUM_COINS);
    // The next day of the cycle is refused: the day and the prize of the same change with it.
    rig.store.FailWritesTo(std::string(DAILY_BONUS_DAY));
    // Visit still gives 0 here, because it reads the highlight before the tap whose write is
    // refused.
    ASSERT_EQ(Visit(rig, year{2024} / March / 15), 0);
    EXPECT_FALSE(rig.store.HasKey(DATE_LAST_PLAYED));
    EXPECT_EQ(rig.store.GetInt(Common::StoredKeys::NUM_COINS), coins);
    auto* alert = dynamic_cast<Core::AlertPopup*>(rig.Scene()->CurrentPopup());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->bodyText->GetText(), UI::UNSAVED_PRIZE_TEXT);

    rig.store.ClearFailingKeys();
    // The same date is visited again. Had the refused attempt stored its date, this visit would
    // show no pop-up.
    ASSERT_EQ(Visit(rig, year{2024} / March / 15), 0);
    EXPECT_EQ(rig.store.GetInt(DAILY_BONUS_DAY), 1);
    EXPECT_EQ(rig.store.GetInt(Common::StoredKeys::NUM_COINS), coins + 10);
}

TEST_F(HomeSceneTest, CollectingTheBonusGrantsTheDaysPrizeOnce) {
    // The shipped configuration gives 10 coins on day 0.
    const int coins = rig.store.GetInt(Common::StoredKeys::NUM_COINS);
    ASSERT_EQ(Visit(rig, year{2024} / March / 15), 0);
    EXPECT_EQ(rig.store.GetInt(Common::StoredKeys::NUM_COINS), coins + 10);
    // One more second gives a reopened pop-up or a late second grant time to appear.
    rig.Advance(1.0);
    EXPECT_EQ(rig.Top<Popups::DailyBonusPopup>(), nullptr);
    EXPECT_EQ(rig.store.GetInt(Common::StoredKeys::NUM_COINS), coins + 10);
}

// Uses a plain TEST because each row needs a rig of its own rather than one shared by the fixture.
TEST(HomeSceneCalendarTest, TheBonusFollowsTheCalendarDays) {
    struct Case {
        const char* name;
        std::vector<year_month_day> visits;
        // Runs parallel to visits: entry i is what visit i shows, with nullopt for no pop-up.
        std::vector<std::optional<int>> shown;
    };
    const year_month_day first = year{2024} / March / 15;
    // A year_month_day cannot have days added to it directly, so the sum goes through local_days,
    // which also carries over month ends. plus(1) is 16 March.
    const auto plus = [first](int days) {
        return year_month_day{local_days{first} + std::chrono::days{days}};
    };
    // In the week row the visit on plus(6) shows day 6, the last of seven, and plus(7) wraps round
    // to 0. In the last row plus(1) shows day 1, but plus(3) comes two days later, so the cycle
    // restarts at 0 instead of going on to 2.
    const Case cases[] = {
        {"the same day again", {first, first}, {0, std::nullopt}},
        {"the next calendar day", {first, plus(1)}, {0, 1}},
        {"a week and one day",
         {first, plus(1), plus(2), plus(3), plus(4), plus(5), plus(6), plus(7)},
         {0, 1, 2, 3, 4, 5, 6, 0}},
        {"a skipped day", {first, plus(1), plus(3)}, {0, 1, 0}},
    };
    for (const Case& test : cases) {
        Testing::MetaSceneRig fresh;
        std::vector<std::optional<int>> shown;
        for (const year_month_day& day : test.visits) {
            shown.push_back(Visit(fresh, day));
        }
        EXPECT_EQ(shown, test.shown) << test.name;
    }
}

TEST_F(HomeSceneTest, TheBonusIsDueAtTheFirstMidnightAfterTheLastOne) {
    // Collecting at 23:00 and again at 00:00 leaves one hour between the two, so a rule that
    // waited 24 hours would fail this test.
    rig.SetDate(year{2024} / March / 15, 23);
    rig.Load(HomeScene::SCENE_NAME);
    rig.Advance(HomeScene::DAILY_BONUS_DELAY);
    auto* popup = rig.Top<Popups::DailyBonusPopup>();
    ASSERT_NE(popup, nullptr);
    rig.Tap(popup->GetNode(), "CollectButton");

    // One hour later, but on the next calendar day.
    rig.SetDate(year{2024} / March / 16, 0);
    rig.Load(HomeScene::SCENE_NAME);
    rig.Advance(HomeScene::DAILY_BONUS_DELAY);
    popup = rig.Top<Popups::DailyBonusPopup>();
    ASSERT_NE(popup, nullptr);
    rig.Tap(popup->GetNode(), "CollectButton");
    // Two collections take the stored day from 0 to 1 to 2, so the second one counted as the next
    // day of the cycle and not as a restart.
    EXPECT_EQ(rig.store.GetInt(DAILY_BONUS_DAY), 2);
}

TEST_F(HomeSceneTest, AnUnreadableDayOfTheLastBonusStartsTheCycleAgain) {
    EXPECT_EQ(rig.store.SetString(DATE_LAST_PLAYED, "yesterday"), Platform::StoreResult::Written);
    // With a readable date from the day before, this 4 would be the day shown. As the date cannot
    // be read it is ignored: day 0 is shown and 1 is stored, not 5.
    EXPECT_EQ(rig.store.SetInt(DAILY_BONUS_DAY, 4), Platform::StoreResult::Written);
    EXPECT_EQ(Visit(rig, year{2024} / March / 15), 0);
    EXPECT_EQ(rig.store.GetInt(DAILY_BONUS_DAY), 1);
}

TEST_F(HomeSceneTest, TheSwitchesShowTheStoredSoundAndMusicFlags) {
    // The two flags get opposite values, so icons bound to the wrong flag would be noticed.
    EXPECT_EQ(rig.store.SetInt(Common::StoredKeys::SOUND_ENABLED, 0),
              Platform::StoreResult::Written);
    EXPECT_EQ(rig.store.SetInt(Common::StoredKeys::MUSIC_ENABLED, 1),
              Platform::StoreResult::Written);
    rig.Load(HomeScene::SCENE_NAME);
    auto* home = dynamic_cast<HomeScene*>(rig.Scene());
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(UI::SwitchIconOf(home->soundButton)->image->GetSprite().name, "UI/SoundOff");
    EXPECT_EQ(UI::SwitchIconOf(home->musicButton)->image->GetSprite().name, "UI/MusicOn");

    // A tap flips the icon through the button's binding and switches the flag.
    rig.Tap(*home->canvas, "SoundButton");
    EXPECT_EQ(rig.store.GetInt(Common::StoredKeys::SOUND_ENABLED), 1);
    EXPECT_EQ(UI::SwitchIconOf(home->soundButton)->image->GetSprite().name, "UI/SoundOn");
}

TEST_F(HomeSceneTest, TheHomeScreenTakesTheRoomLayerOffline) {
    rig.room.SetOfflineMode(false);
    rig.Load(HomeScene::SCENE_NAME);
    EXPECT_TRUE(rig.room.IsOfflineMode());

    // Coming back while connected disconnects, and the disconnection switches offline mode on.
    ASSERT_TRUE(rig.room.IsConnected());
    // Being in a room makes the second load do more than repeat the first: it has to leave the
    // room as well as end in offline mode.
    rig.room.CreateRoom("null", {});
    rig.Load(HomeScene::SCENE_NAME);
    EXPECT_TRUE(rig.room.IsOfflineMode());
    EXPECT_FALSE(rig.room.InRoom());
}

TEST_F(HomeSceneTest, TheSettingsButtonOpensTheSettingsAndSavingRefreshesTheIcons) {
    rig.Load(HomeScene::SCENE_NAME);
    rig.Advance(HomeScene::DAILY_BONUS_DELAY);
    // On a first start the bonus pop-up is open after the delay; it is closed so that the settings
    // pop-up is the one found on top.
    rig.Scene()->CloseCurrentPopup();
    auto* home = dynamic_cast<HomeScene*>(rig.Scene());
    rig.Tap(*home->canvas, "SettingsButton");
    auto* settings = rig.Top<Popups::SettingsPopup>();
    ASSERT_NE(settings, nullptr);
    // The handler is called directly with 0, which saving turns into music off. The icon is then
    // read on the same loaded scene, so it must have been refreshed without a reload.
    settings->OnMusicSliderValueChanged(0.0f);
    settings->OnSaveButtonPressed();
    EXPECT_EQ(UI::SwitchIconOf(home->musicButton)->image->GetSprite().name, "UI/MusicOff");
}

} // namespace
} // namespace Tessel::Game::Scenes
