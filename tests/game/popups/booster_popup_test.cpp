/*
 * Checks what the progress booster popup shows for a booster button and what it reports to
 * analytics. The popup is filled by SetBooster inside the callback given to Open, so its texts,
 * its two pictures and the click event can be checked as soon as Open returns.
 */
#include "board_rig.h"
#include "core/enum_traits.h"
#include "core/graphic.h"
#include "game/popups/progress_booster_popup.h"
#include "game/ui/booster_icons.h"
#include "support/level_popup_rig.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Tessel::Game::Popups {
namespace {

using Common::BoosterType;

TEST(BoosterPopupTest, ShowsEachKindsPicturesNameAndDescription) {
    struct Case {
        BoosterType type;
        std::string_view sprite;
        std::string name;
        std::string description;
    };
    // Temporary kinds share the picture and texts of their lasting counterparts, so they can be
    // told apart only by the name in the analytics event.
    const std::vector<Case> cases{
        {BoosterType::Lollipop, UI::BoosterIcons::LOLLIPOP, "Lollipop",
         "Destroy one fruit of your choice on the board."},
        {BoosterType::LollipopTemporary, UI::BoosterIcons::LOLLIPOP, "Lollipop",
         "Destroy one fruit of your choice on the board."},
        {BoosterType::Bomb, UI::BoosterIcons::BOMB, "Bomb", "Destroy all the adjacent fruits."},
        {BoosterType::Switch, UI::BoosterIcons::SWITCH, "Switch", "Switch two fruits."},
        {BoosterType::ColorBomb, UI::BoosterIcons::COLOR_BOMB, "Color bomb",
         "Destroy all the fruits of the same random color."},
        {BoosterType::ColorBombTemporary, UI::BoosterIcons::COLOR_BOMB, "Color bomb",
         "Destroy all the fruits of the same random color."},
        {BoosterType::MagicWand, UI::BoosterIcons::MAGIC_WAND, "Magic wand",
         "Convert all the fruits of the same random color to green pears."},
        {BoosterType::AcornThief, UI::BoosterIcons::ACORN_THIEF, "Acorn thief",
         "Reduce your opponent's collected pears by 5. This consumes your turn."},
    };
    // One rig serves all the cases, so each pass has to clear the events and close its popup
    // before the next.
    Testing::LevelPopupRig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(Core::EnumName(c.type));
        // Without this the events of earlier cases would still be listed, and the check for
        // exactly one would fail from the second case on.
        rig.analytics.Clear();
        Lab::FixedBoosterButton button(c.type);
        ProgressBoosterPopup* popup =
            rig.Open<ProgressBoosterPopup>([&](ProgressBoosterPopup& p) { p.SetBooster(button); });
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->boosterNameText->GetText(), c.name);
        EXPECT_EQ(popup->boosterDescriptionText->GetText(), c.description);
        EXPECT_EQ(popup->boosterImage->GetSprite().name, c.sprite);
        EXPECT_EQ(popup->miniBoosterImage->GetSprite().name, c.sprite);

        ASSERT_EQ(rig.analytics.Events().size(), 1u);
        const Platform::AnalyticsEvent& click = rig.analytics.Events().front();
        EXPECT_EQ(click.type, Platform::AnalyticsEventType::StoreItemClick);
        EXPECT_EQ(click.name, Core::EnumName(c.type));
        EXPECT_EQ(click.parameters,
                  (std::vector<std::pair<std::string, std::string>>{{"store", "soft"}}));
        // Close only starts the closing; the frames after it give the popup time to go before the
        // next case opens one and before this pass's button goes out of scope.
        popup->Close();
        rig.Frames(20);
    }
}

TEST(BoosterPopupTest, AValueOutsideTheKindsChangesNothingButIsStillReported) {
    Testing::LevelPopupRig rig;
    Lab::FixedBoosterButton bomb(BoosterType::Bomb);
    // The booster types are numbered 0 to 7, so 12 matches none of them.
    Lab::FixedBoosterButton unknown(static_cast<BoosterType>(12));
    ProgressBoosterPopup* popup = rig.Open<ProgressBoosterPopup>([&](ProgressBoosterPopup& p) {
        // Setting the bomb first gives the popup known contents; if they are still there after the
        // unknown type, that call changed nothing.
        p.SetBooster(bomb);
        p.SetBooster(unknown);
    });
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->boosterNameText->GetText(), "Bomb");
    EXPECT_EQ(popup->boosterImage->GetSprite().name, UI::BoosterIcons::BOMB);
    // One event for each SetBooster call, the unknown type included.
    EXPECT_EQ(rig.analytics.Events().size(), 2u);
}

} // namespace
} // namespace Tessel::Game::Popups
