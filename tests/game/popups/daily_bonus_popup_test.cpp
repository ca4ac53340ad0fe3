/*
 * Opens the daily bonus popup for a chosen day and checks which days it highlights and what its
 * button grants. The fixture configures seven prizes, and Open passes the day to SetInfo while the
 * popup is being opened. Days count from zero, so day 3 is the fourth prize, two bombs.
 */
#include "core/graphic.h"
#include "game/common/stored_keys.h"
#include "game/popups/daily_bonus_popup.h"
#include "game/scenes/level_scene.h"
#include "game/scenes/meta_scene_rig.h"
#include "game/ui/daily_bonus_widget.h"

#include <gtest/gtest.h>

namespace Tessel::Game::Popups {
namespace {

using Common::DailyBonusType;

class DailyBonusPopupTest : public ::testing::Test {
protected:
    DailyBonusPopupTest() {
        // The prizes are set before the scene is loaded, so whatever reads the configuration from
        // then on finds these values and the tests can rely on their amounts.
        rig.manager->gameConfig.dailyBonus = {
            {DailyBonusType::Coins1, 10}, {DailyBonusType::Coins2, 20},
            {DailyBonusType::Lives, 1},   {DailyBonusType::Bomb, 2},
            {DailyBonusType::Coins4, 50}, {DailyBonusType::Coins5, 100},
            {DailyBonusType::Coins6, 300}};
        rig.Load(Scenes::LevelScene::SCENE_NAME);
    }
    DailyBonusPopup* Open(int day) {
        return rig.Scene()->OpenPopup<DailyBonusPopup>(
            Core::PopupPath<DailyBonusPopup>(),
            [day](DailyBonusPopup& popup) { popup.SetInfo(day); });
    }

    Testing::MetaSceneRig rig;
};

TEST_F(DailyBonusPopupTest, DayKHighlightsTheDaysUpToItAndOffersItsPrize) {
    DailyBonusPopup* popup = Open(3);
    ASSERT_NE(popup, nullptr);
    for (int day = 0; day < 7; ++day) {
        const UI::DailyBonusWidget& widget = *popup->items[static_cast<std::size_t>(day)];
        // Today's own day counts as reached: for day 3 the widgets 0 to 3 are lit and 4 to 6 are
        // not.
        const bool active = day <= 3;
        EXPECT_EQ(widget.glitter->IsLiveSelf(), active) << day;
        EXPECT_EQ(widget.tickImage->GetNode().IsLiveSelf(), active) << day;
        EXPECT_EQ(widget.bgImage->GetColor(),
                  active ? widget.activeBgColor : widget.inactiveBgColor)
            << day;
    }
    const UI::DailyBonusWidget& bomb = *popup->items[3];
    EXPECT_EQ(bomb.amountText->GetText(), "x2");
    EXPECT_EQ(bomb.itemImage->GetSprite().name, UI::PrizeSpriteName(DailyBonusType::Bomb));
    EXPECT_EQ(popup->currentType, DailyBonusType::Bomb);
    EXPECT_EQ(popup->currentAmount, 2);
}

TEST_F(DailyBonusPopupTest, TheButtonGrantsTodaysPrizeAndCloses) {
    DailyBonusPopup* popup = Open(3);
    ASSERT_NE(popup, nullptr);
    popup->OnButtonPressed();
    // The second press must grant nothing more. The stock checked below is 2, where a repeated
    // grant would make it 4.
    popup->OnButtonPressed();
    EXPECT_EQ(rig.store.GetInt(Common::StoredKeys::NumBoostersKey(Common::BoosterType::Bomb)), 2);
    EXPECT_FALSE(rig.Scene()->HasOpenPopup());
}

TEST_F(DailyBonusPopupTest, TheLivesPrizeFillsTheLives) {
    EXPECT_EQ(rig.store.SetInt(Common::StoredKeys::NUM_LIVES, 1), Platform::StoreResult::Written);
    // Day 2 is the lives prize, configured with the amount 1. The lives go from 1 to the maximum,
    // so the prize is a full refill and the amount is not added.
    Open(2)->OnButtonPressed();
    EXPECT_EQ(rig.store.GetInt(Common::StoredKeys::NUM_LIVES), rig.manager->gameConfig.maxLives);
}

TEST_F(DailyBonusPopupTest, ADayBeyondTheConfiguredOnesGrantsNothing) {
    const int coins = rig.store.GetInt(Common::StoredKeys::NUM_COINS);
    // Seven days are configured, 0 to 6, so day 9 has no prize. The popup still opens and its
    // button can be pressed, but the coins stay at the balance read before.
    DailyBonusPopup* popup = Open(9);
    ASSERT_NE(popup, nullptr);
    popup->OnButtonPressed();
    EXPECT_EQ(rig.store.GetInt(Common::StoredKeys::NUM_COINS), coins);
}

} // namespace
} // namespace Tessel::Game::Popups
