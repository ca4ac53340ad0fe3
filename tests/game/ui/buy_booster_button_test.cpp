/*
 * Tests one booster button inside a real bar: how it shows the amount owned, how it follows the
 * inventory, and which request a press sends to the scene. The rig's recording scene takes those
 * requests, so a press is judged by the text and the button recorded, and no pop-up has to open.
 */
#include "core/graphic.h"
#include "core/node.h"
#include "game/common/boosters_system.h"
#include "game/common/level.h"
#include "game/ui/booster_bar_rig.h"
#include "game/ui/buy_booster_button.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Tessel::Game::UI {
namespace {

using Common::BoosterType;

class BuyBoosterButtonTest : public ::testing::Test {
protected:
    // The bar's first button, showing `type`.
    BuyBoosterButton& ButtonOf(BoosterType type) {
        // The level dies when this returns. It has no goals, so the button is not left pointing at
        // one. A second call gives the same first button a new type.
        Common::Level level;
        level.availableBoosters[type] = true;
        rig.bar.SetData(level);
        return *rig.bar.buttons.front();
    }

    Testing::BoosterBarRig rig;
};

TEST_F(BuyBoosterButtonTest, ShowsTheAmountOwnedOrTheMoreSignWhenNoneIsLeft) {
    BuyBoosterButton& button = ButtonOf(BoosterType::Bomb);
    // Called directly, with the inventory left empty, so the number shown can only come from the
    // argument.
    button.UpdateAmount(3);
    EXPECT_TRUE(button.amountGroup->IsLiveSelf());
    EXPECT_FALSE(button.moreGroup->IsLiveSelf());
    EXPECT_EQ(button.amountText->GetText(), "3");

    button.UpdateAmount(0);
    EXPECT_FALSE(button.amountGroup->IsLiveSelf());
    EXPECT_TRUE(button.moreGroup->IsLiveSelf());
}

TEST_F(BuyBoosterButtonTest, FollowsTheInventoryOfItsOwnTypeAndSparklesOnlyWhenItGoesUp) {
    BuyBoosterButton& button = ButtonOf(BoosterType::Bomb);
    // Four Lollipops must not reach the Bomb button, which still owns none and keeps its more
    // sign.
    rig.Inventory().IncreaseBoosters(BoosterType::Lollipop, 4);
    EXPECT_TRUE(button.moreGroup->IsLiveSelf());
    EXPECT_FALSE(button.sparkleParticles->IsPlaying());

    rig.Inventory().IncreaseBoosters(BoosterType::Bomb, 2);
    EXPECT_EQ(button.amountText->GetText(), "2");
    EXPECT_TRUE(button.sparkleParticles->IsPlaying());

    // The sparkle from the increase is still playing; stopping it by hand means that a playing
    // effect further down could only come from a decrease.
    button.sparkleParticles->Stop();
    rig.Inventory().UseBooster(BoosterType::Bomb);
    EXPECT_EQ(button.amountText->GetText(), "1");
    EXPECT_FALSE(button.sparkleParticles->IsPlaying());
    // From 1 to 0 is a decrease as well: the more sign comes back without a sparkle.
    rig.Inventory().ResetBoosterAmount(BoosterType::Bomb);
    EXPECT_TRUE(button.moreGroup->IsLiveSelf());
    EXPECT_FALSE(button.sparkleParticles->IsPlaying());
}

TEST_F(BuyBoosterButtonTest, APressGoesWhereTheTypeAndTheAmountOwnedSay) {
    struct Case {
        BoosterType type;
        int owned;
        std::string request;
    };
    // With stock, a press enters booster mode, except for the acorn thief, which has its own
    // request. Without stock, the bought kinds lead to the shop and the kinds a level hands out
    // lead to the progress pop-up.
    const std::vector<Case> cases{
        {BoosterType::Lollipop, 1, "booster mode"},
        {BoosterType::Switch, 2, "booster mode"},
        {BoosterType::MagicWand, 1, "booster mode"},
        {BoosterType::AcornThief, 1, "acorn thief"},
        {BoosterType::Lollipop, 0, "buy pop-up"},
        {BoosterType::Bomb, 0, "buy pop-up"},
        {BoosterType::Switch, 0, "buy pop-up"},
        {BoosterType::ColorBomb, 0, "buy pop-up"},
        {BoosterType::ColorBombTemporary, 0, "progress pop-up"},
        {BoosterType::MagicWand, 0, "progress pop-up"},
        {BoosterType::AcornThief, 0, "progress pop-up"},
        {BoosterType::LollipopTemporary, 0, "progress pop-up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Core::EnumName(c.type)) + " x" + std::to_string(c.owned));
        // The cases share one inventory. Lollipop is given 1 in the first row and needs 0 in the
        // fifth, so the amount is cleared before the row's own is added.
        rig.Inventory().ResetBoosterAmount(c.type);
        rig.Inventory().IncreaseBoosters(c.type, c.owned);
        rig.scene.requests.clear();
        rig.scene.buttons.clear();
        BuyBoosterButton& button = ButtonOf(c.type);
        button.OnButtonPressed();
        EXPECT_EQ(rig.scene.requests, std::vector<std::string>{c.request});
        // Stops before front() is called on an empty list.
        ASSERT_EQ(rig.scene.buttons.size(), 1u);
        EXPECT_EQ(rig.scene.buttons.front(), &button);
    }
}

TEST_F(BuyBoosterButtonTest, APressWhileTheBonusAwardsSpecialPiecesDoesNothing) {
    // One Lollipop and no Bomb cover both routes, booster mode and the buy pop-up; awarding has to
    // block each of them.
    rig.Inventory().IncreaseBoosters(BoosterType::Lollipop, 1);
    BuyBoosterButton& button = ButtonOf(BoosterType::Lollipop);
    rig.scene.awarding = true;
    button.OnButtonPressed();
    ButtonOf(BoosterType::Bomb).OnButtonPressed();
    EXPECT_TRUE(rig.scene.requests.empty());
}

TEST_F(BuyBoosterButtonTest, TheButtonsTapReachesThePressAfterTheButtonsDelay) {
    BuyBoosterButton& button = ButtonOf(BoosterType::Bomb);
    // The other tests call OnButtonPressed themselves; this one finds the button by its node name
    // and goes through the tap.
    rig.popupRig.Tap(rig.bar.GetNode(), button.GetNode().name);
    EXPECT_EQ(rig.scene.requests, std::vector<std::string>{"buy pop-up"});
}

} // namespace
} // namespace Tessel::Game::UI
