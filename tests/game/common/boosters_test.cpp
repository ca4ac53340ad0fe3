#include "board_rig.h"
#include "game/common/boosters.h"
#include "game/common/game_board.h"
#include "game/common/goal.h"
#include "support/play_fixture.h"

#include <gtest/gtest.h>

namespace Tessel::Game::Common {
namespace {

// In the rows of text R, G and B are plain candies of these colours; R- is striped along its row,
// R| along its column, and R@ is wrapped. MM is a marshmallow, UB an unbreakable block, CB a
// colour bomb, CY a collectable and a dot an empty cell. In (x, y), x counts from the left and y
// from the top, both from 0.
constexpr auto Blue = CandyColor::Blue;
constexpr auto Green = CandyColor::Green;
constexpr auto Red = CandyColor::Red;
constexpr auto Orange = CandyColor::Orange;
constexpr auto Purple = CandyColor::Purple;
constexpr auto Yellow = CandyColor::Yellow;

// Refills draw from colours the hand-made boards leave out, so that what a test reads right
// after a booster is the booster's own work.
const std::vector<CandyColor> REFILL{Orange, Purple, Yellow};

class BoostersTest : public Testing::PlayFixture {
protected:
    // Applies a booster of `type` to cell (x, y) as a player's tap in booster mode does, and
    // returns before any game time passes: the board shows the booster's own work, and its
    // settle sequence waits for the next frame.
    void Apply(BoosterType type, int x, int y) {
        Lab::FixedBoosterButton button(type);
        rig.EnterBoosterMode(button);
        rig.PressCell(Index(x, y));
        Board().HandleBoosterInput(button);
    }
    // Selects (x, y) with the switch booster and drags it onto (toX, toY).
    void Switch(int x, int y, int toX, int toY) {
        Lab::FixedBoosterButton button(BoosterType::Switch);
        rig.EnterBoosterMode(button);
        rig.Drag(Index(x, y), Index(toX, toY));
        // The drag's three frames end 0.05 s after it began and the switch 0.2 s after its
        // second frame: this lands after the switch and its resolution, before any gravity.
        RunFor(0.17);
    }
    const std::vector<BoosterType>& Used() { return rig.UsedBoosters(); }
};

TEST_F(BoostersTest, TheUtilitiesMapEveryTypeToItsBoosterPromptAndShop) {
    // The applies field tells whether a booster object exists for the type; Switch has none, since
    // it works by a drag across two cells.
    struct Case {
        BoosterType type;
        bool applies;
        std::string_view tooltip;
        bool purchasable;
    };
    const Case cases[] = {
        {BoosterType::Lollipop, true, "Select a tile for the lollipop:", true},
        {BoosterType::Bomb, true, "Select a tile for the bomb:", true},
        {BoosterType::Switch, false, "Swap two tiles:", true},
        {BoosterType::ColorBomb, true, "Select a tile for the color bomb:", true},
        {BoosterType::ColorBombTemporary, true, "Select a tile for the color bomb:", false},
        {BoosterType::MagicWand, true, "Select a tile color to turn green:", false},
        {BoosterType::AcornThief, true, "", false},
        {BoosterType::LollipopTemporary, true, "Select a tile for the lollipop:", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(BoosterUtils::GetBooster(c.type) != nullptr, c.applies);
        EXPECT_EQ(BoosterUtils::GetBoosterTooltip(c.type), c.tooltip);
        EXPECT_EQ(BoosterUtils::IsPurchasableBooster(c.type), c.purchasable);
    }
    // Compares addresses: the paired types share one booster object, so a change to one reaches
    // the other.
    EXPECT_EQ(BoosterUtils::GetBooster(BoosterType::Lollipop),
              BoosterUtils::GetBooster(BoosterType::LollipopTemporary));
    EXPECT_EQ(BoosterUtils::GetBooster(BoosterType::MagicWand),
              BoosterUtils::GetBooster(BoosterType::AcornThief));
}

TEST_F(BoostersTest, TheLollipopExplodesOnePieceAndCreditsThePlayer) {
    GameBoard& board = Play({"R- G B G", "G B MM B", "B G B G"}, REFILL);
    const int limit = board.GetCurrentLimit();
    Apply(BoosterType::Lollipop, 0, 0);
    EXPECT_EQ(Row(0), ". . . .") << "the stripe fired its row";
    EXPECT_EQ(Cell(2, 1), ".") << "the blockers beside the blast are damaged";
    EXPECT_EQ(board.GetLocalGameState().collectedCandies.at(Green), 2);
    EXPECT_EQ(board.GetLocalGameState().collectedSpecialBlocks.at(SpecialBlockType::Marshmallow),
              1);
    EXPECT_EQ(Used(), std::vector<BoosterType>{BoosterType::Lollipop});
    EXPECT_FALSE(rig.boosterMode);
    EXPECT_TRUE(board.IsInputLocked()) << "the settle sequence runs at once";
    EXPECT_EQ(board.GetCurrentLimit(), limit) << "a booster is no move";
    ASSERT_TRUE(rig.Settle());
}

TEST_F(BoostersTest, TheBombOnACornerTakesWhatLiesOnTheBoardAndCreditsNoTally) {
    GameBoard& board = Play({"R G B G", "UB B G B", "B G B G"}, REFILL);
    const int score = board.GetLocalGameState().score;
    Apply(BoosterType::Bomb, 0, 0);
    EXPECT_EQ(Row(0), ". . B G");
    EXPECT_EQ(Row(1), "UB . G B");
    EXPECT_EQ(board.GetLocalGameState().collectedCandies.at(Red), 0);
    EXPECT_EQ(board.GetLocalGameState().collectedCandies.at(Green), 0);
    EXPECT_GT(board.GetLocalGameState().score, score) << "the pieces still score";
    EXPECT_EQ(Used(), std::vector<BoosterType>{BoosterType::Bomb});
}

TEST_F(BoostersTest, TheColorBombBoosterFiresAStripeThenLeavesAColorBomb) {
    GameBoard& board = Play({"B G B G", "G R| G B", "B G B G"}, REFILL);
    Apply(BoosterType::ColorBomb, 1, 1);
    EXPECT_EQ(Cell(1, 0), ".");
    EXPECT_EQ(Cell(1, 1), "CB");
    EXPECT_EQ(Cell(1, 2), ".");
    EXPECT_EQ(board.GetLocalGameState().collectedCandies.at(Red), 1);
}

TEST_F(BoostersTest, TheMagicWandTurnsEveryCandyOfTheTappedColourGreen) {
    GameBoard& board = Play({"R B R@ B", "B R B R", "R B B R"}, REFILL);
    Apply(BoosterType::MagicWand, 0, 0);
    // From the last cell up: the plain reds turn green one by one, then the wrapped candy's
    // block takes its neighbours, the new green ones below it included, before its own cell
    // turns green.
    EXPECT_EQ(Row(0), "G . G .");
    EXPECT_EQ(Row(1), "B . . .");
    EXPECT_EQ(Row(2), "G B B G");
    EXPECT_EQ(Sounds("ColorBomb"), 1);
    EXPECT_EQ(board.GetLocalGameState().collectedCandies.at(Red), 6);
}

TEST_F(BoostersTest, TheMagicWandOnGreenABlockerOrAColorBombChangesNothingButIsUsedUp) {
    for (const char* target : {"G", "MM", "CB"}) {
        SCOPED_TRACE(target);
        GameBoard& board = Play({std::string(target) + " B R", "B R B", "R B R"}, REFILL);
        const std::string before = Row(0) + "/" + Row(1);
        const std::size_t used = Used().size();
        Apply(BoosterType::MagicWand, 0, 0);
        EXPECT_EQ(Row(0) + "/" + Row(1), before);
        EXPECT_EQ(Used().size(), used + 1);
        EXPECT_TRUE(board.IsInputLocked()) << "gravity still runs";
        ASSERT_TRUE(rig.Settle());
    }
}

TEST_F(BoostersTest, ATapOnACollectableOrUnbreakableIsIgnoredAndOneOffTheBoardLeaves) {
    GameBoard& board = Play({"CY UB R B", "B R B R", "R B R B"}, REFILL);
    Lab::FixedBoosterButton button(BoosterType::Lollipop);
    rig.EnterBoosterMode(button);
    rig.Tap(Index(0, 0));
    rig.Tap(Index(1, 0));
    EXPECT_TRUE(rig.boosterMode);
    EXPECT_EQ(Row(0), "CY UB R B");

    Core::TouchState& touch = rig.GetEngine().touch;
    touch = {};
    touch.pressed = true;
    touch.screenPosition = {1.0f, 1.0f, 0.0f}; // a corner of the screen, far from the board
    rig.Frame();
    EXPECT_FALSE(rig.boosterMode);
    EXPECT_TRUE(Used().empty());
    EXPECT_FALSE(board.IsInputLocked());
}

TEST_F(BoostersTest, ATapWhileTheBoardSettlesWaitsForAQuietBoard) {
    GameBoard& board = Play({"R B R R", "B R B G", "G G B R"}, REFILL);
    Drag(1, 0, 1, 1); // a red line in the top row
    RunFor(0.3);
    ASSERT_TRUE(board.IsInputLocked());
    Lab::FixedBoosterButton button(BoosterType::Lollipop);
    rig.EnterBoosterMode(button);
    rig.Tap(Index(0, 2));
    EXPECT_TRUE(rig.boosterMode);
    EXPECT_TRUE(Used().empty());
}

TEST_F(BoostersTest, TheSwitchMakesNoTestAndIsUsedUpEvenWithoutALine) {
    GameBoard& board = Play({"R MM B G", "B G R B", "G B G R"}, REFILL);
    const int limit = board.GetCurrentLimit();
    Switch(0, 0, 1, 0);
    EXPECT_EQ(Row(0), "MM R B G");
    EXPECT_EQ(Used(), std::vector<BoosterType>{BoosterType::Switch});
    EXPECT_FALSE(rig.boosterMode);
    EXPECT_FALSE(board.IsInputLocked()) << "no line, nothing else happens";
    EXPECT_EQ(board.GetCurrentLimit(), limit);
}

TEST_F(BoostersTest, TheSwitchResolvesALineAsAPlayersSwap) {
    GameBoard& board = Play({"R B R G", "G R G B", "G G R G"}, REFILL);
    Switch(1, 0, 1, 1);
    EXPECT_EQ(Cell(1, 1), "B");
    EXPECT_EQ(Cell(3, 0), "G");
    EXPECT_EQ(board.GetLocalGameState().collectedCandies.at(Red), 3);
    EXPECT_EQ(Used(), std::vector<BoosterType>{BoosterType::Switch});
    ASSERT_TRUE(rig.Settle());

    // The piece dragged first is the swap's first piece, in the cell it moved to: the line of
    // four it completes leaves its striped candy there, in its colour.
    Play({"R B R G", "B R B B", "G G R G"}, REFILL);
    Switch(1, 0, 1, 1);
    EXPECT_EQ(Cell(1, 1), "B-");
}

TEST_F(BoostersTest, TheThiefOfflineCreditsFivePearsAndShowsFiveBurstsAQuarterSecondApart) {
    Level level = Testing::LevelFromRows({"R B R G", "B R B B", "G G R G"}, REFILL);
    auto reward = std::make_unique<CollectableRewardGoal>();
    reward->boosterReward = BoosterType::MagicWand;
    reward->candyType = Green;
    reward->amount = 5;
    level.goals.push_back(std::move(reward));
    rig.SetLevel(level, 1);
    rig.StartPlay();
    GameBoard& board = Board();

    Lab::FixedBoosterButton thief(BoosterType::AcornThief);
    board.ConsumeAcornThief(thief);
    EXPECT_EQ(board.GetLocalGameState().collectedCandies.at(Green), 5);
    EXPECT_EQ(board.GetLocalGameState().candiesUsed.at(Green), 5)
        << "the reward goal was met at once";
    EXPECT_EQ(rig.IncreasedBoosters(), std::vector<BoosterType>{BoosterType::MagicWand});
    EXPECT_EQ(Used(), std::vector<BoosterType>{BoosterType::AcornThief});

    std::vector<int> heard;
    for (int step = 0; step < 6; ++step) {
        heard.push_back(Sounds("CandyMatch"));
        RunFor(0.25);
    }
    EXPECT_EQ(heard, (std::vector<int>{1, 2, 3, 4, 5, 5}));
}

} // namespace
} // namespace Tessel::Game::Common
