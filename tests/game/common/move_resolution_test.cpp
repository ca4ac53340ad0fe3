#include "game/common/game_board.h"
#include "snapshot.h"
#include "support/play_fixture.h"

#include <cctype>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace Tessel::Game::Common {
namespace {

constexpr auto Blue = CandyColor::Blue;
constexpr auto Green = CandyColor::Green;
constexpr auto Orange = CandyColor::Orange;
constexpr auto Purple = CandyColor::Purple;
constexpr auto Red = CandyColor::Red;
constexpr auto Yellow = CandyColor::Yellow;

// Refills draw from colours absent from the hand-made boards below, so that what a test reads
// right after a swap is the swap's own resolution.
const std::vector<CandyColor> REFILL{Orange, Purple, Yellow};

std::string CaseName(std::string name) {
    for (char& ch : name) {
        ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    }
    return name;
}

class MoveResolutionTest : public Testing::PlayFixture {
protected:
    // The drag's three frames end 0.05 s after it began and the swap 0.2 s after its second
    // frame: this lands after the swap and its resolution, before any cascade check.
    void FinishSwap() { RunFor(0.17); }

    // The one special piece on the board, with the cell it was made in: a piece that falls
    // names its old cell until it lands.
    struct Made {
        std::string code;
        int x = -1;
        int y = -1;
        bool operator==(const Made&) const = default;
        friend void PrintTo(const Made& made, std::ostream* out) {
            *out << made.code << " made at " << made.x << "," << made.y;
        }
    };
    Made OnlySpecialPiece() {
        Made made;
        int count = 0;
        for (std::size_t index = 0; index < Board().GetTiles().size(); ++index) {
            const Tile* tile = Board().GetTiles()[index];
            if (GameBoard::IsSpecialCandy(tile)) {
                ++count;
                made = {Lab::CellCode(Board(), index), tile->x, tile->y};
            }
        }
        EXPECT_EQ(count, 1);
        return made;
    }
};

struct SpecialCase {
    const char* name;
    std::vector<std::string> rows;
    int fromX, fromY, toX, toY; // the drag
    int madeX, madeY;           // where the special piece appears
    std::string made;           // its code
};

class SpecialPieceTest : public MoveResolutionTest,
                         public ::testing::WithParamInterface<SpecialCase> {};

TEST_P(SpecialPieceTest, ALargeMatchLeavesItsPieceInTheTouchedPiecesNewCell) {
    const SpecialCase& c = GetParam();
    GameBoard& board = Play(c.rows, REFILL);
    Drag(c.fromX, c.fromY, c.toX, c.toY);
    FinishSwap();
    EXPECT_EQ(OnlySpecialPiece(), (Made{c.made, c.madeX, c.madeY})) << c.name;
    EXPECT_EQ(board.GetCurrentLimit(), 19);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, SpecialPieceTest,
    ::testing::Values(
        // The touched red drops into the bottom row and completes five.
        SpecialCase{"row of five, vertical swap",
                    {"G B G B G", "B G R G B", "R R B R R"},
                    2,
                    1,
                    2,
                    2,
                    2,
                    2,
                    "CB"},
        // The touched red moves right into the column and completes five.
        SpecialCase{"column of five, horizontal swap",
                    {"G R B", "B R G", "R B G", "G R B", "B R G"},
                    0,
                    2,
                    1,
                    2,
                    1,
                    2,
                    "CB"},
        SpecialCase{"row of four, vertical swap", {"G B R G", "R R B R"}, 2, 0, 2, 1, 2, 1, "R|"},
        SpecialCase{"column of four, horizontal swap",
                    {"G R B", "B R G", "R B G", "G R B"},
                    0,
                    2,
                    1,
                    2,
                    1,
                    2,
                    "R-"},
        // The touched blue, not the red it moves away from, is in the line.
        SpecialCase{
            "line through the other piece", {"G R B G", "B B R B"}, 2, 1, 2, 0, 2, 1, "B|"}),
    [](const auto& test) { return CaseName(test.param.name); });

TEST_F(MoveResolutionTest, AnLOfFiveGivesOneWrappedCandyAndIsNotResolvedAgainAsLines) {
    // The red from the bottom row completes the column and the row that meet at (0, 2).
    GameBoard& board = Play({"R G B", "R B G", "B R R", "R G B"}, REFILL);
    Drag(0, 3, 0, 2);
    FinishSwap();
    EXPECT_EQ(OnlySpecialPiece(), (Made{"R@", 0, 2}));
    EXPECT_EQ(board.GetLocalGameState().collectedCandies.at(Red), 5);
    EXPECT_EQ(Sounds("CandyMatch"), 5);
    EXPECT_EQ(board.GetLocalGameState().score,
              5 * board.GetGameConfig().GetTileScore(*board.GetTile(0, 3)));
}

TEST_F(MoveResolutionTest, WithATShapeAnLShapeIsResolvedAsTwoPlainLines) {
    // Rows 0 to 2 hold a green L standing on the board before the move; the swap of (2, 4)
    // and (3, 4) makes a red T whose bar is column 3 and whose stem runs right along row 4.
    GameBoard& board = Play(
        {
            "G B O B O B",
            "G O B O B O",
            "G G G B O B",
            "B O B R O B",
            "O B R B R R",
            "B O O R O B",
            "O B O B O O",
        },
        {Yellow, Purple});
    Drag(2, 4, 3, 4);
    FinishSwap();
    // The T leaves its wrapped candy; the L's lines leave nothing, as the allowance is used.
    EXPECT_EQ(OnlySpecialPiece(), (Made{"R@", 3, 4}));
    EXPECT_EQ(board.GetLocalGameState().collectedCandies.at(Green), 5);
    EXPECT_EQ(board.GetLocalGameState().collectedCandies.at(Red), 5);
    // The L's corner is in both of its lines: the second time it is gone but still heard.
    EXPECT_EQ(Sounds("CandyMatch"), 5 + 3 + 3);
}

TEST_F(MoveResolutionTest, OnlyTheFirstLineOfTheMergedListMakesItsPiece) {
    // The swap of (2, 0) and (2, 1) completes a red four in row 0 and a blue four in row 1.
    GameBoard& board = Play({"R R B R", "B B R B", "G O G O"}, {Yellow, Purple});
    Drag(2, 0, 2, 1);
    FinishSwap();
    // The red row comes first and holds the red the touched blue swapped with; the blue row,
    // though it holds the touched piece, makes nothing.
    EXPECT_EQ(OnlySpecialPiece(), (Made{"R|", 2, 0}));
    EXPECT_EQ(board.GetLocalGameState().collectedCandies.at(Blue), 4);
    EXPECT_EQ(board.GetLocalGameState().collectedCandies.at(Red), 4);
}

TEST_F(MoveResolutionTest, AStripedCandyInAMatchFiresItsLineMakesNothingAndDelaysGravity) {
    // The red four in row 2 holds a vertical striped candy: it clears column 1.
    GameBoard& board = Play({"B O B O", "G B R G", "R R| B R", "O G O G"}, REFILL);
    Drag(2, 1, 2, 2);
    FinishSwap();
    for (const Tile* tile : board.GetTiles()) {
        EXPECT_FALSE(GameBoard::IsSpecialCandy(tile)) << "no special piece is made";
    }
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(Cell(1, y), ".") << "column 1 fired, row " << y;
    }
    RunFor(GameBoard::SPECIAL_DELAY - 0.05);
    EXPECT_EQ(Cell(1, 3), ".") << "gravity waits 0.4 s after a special fired";
    RunFor(0.1);
    EXPECT_NE(Cell(1, 3), ".");
}

TEST_F(MoveResolutionTest, CascadesPraiseTheSecondFourthAndSixthAndNoLaterOnes) {
    // Refills of a single colour make a line every time, so the board cascades without end.
    GameBoard& board = Play({"R B R", "B R B", "G O G"}, {Yellow});
    Drag(1, 0, 1, 1);
    RunFor(20.0);
    EXPECT_GT(board.GetConsecutiveCascades(), 10);
    EXPECT_EQ(rig.Compliments(),
              (std::vector<ComplimentType>{ComplimentType::Good, ComplimentType::Super,
                                           ComplimentType::Yummy}));
}

TEST_F(MoveResolutionTest, ARefusedSwapAnimatesBackWithAnErrorAndUsesNoMove) {
    GameBoard& board = Play({"R B G", "B G R"}, REFILL);
    Drag(0, 0, 1, 0);
    EXPECT_TRUE(board.CurrentlySwapping());
    EXPECT_EQ(Sounds("Error"), 1);
    EXPECT_TRUE(rig.SentMoves().empty());
    RunFor(0.5);
    EXPECT_FALSE(board.CurrentlySwapping());
    EXPECT_EQ(Row(0), "R B G");
    EXPECT_EQ(board.GetCurrentLimit(), 20);
    EXPECT_EQ(board.GetTile(0, 0)->GetNode().Position().x, board.GetTilePositions()[0].x);
}

struct IgnoredDragCase {
    const char* name;
    std::vector<std::string> rows;
    int fromX, fromY, toX, toY;
};

class IgnoredDragTest : public MoveResolutionTest,
                        public ::testing::WithParamInterface<IgnoredDragCase> {};

TEST_P(IgnoredDragTest, DoesNothingAtAll) {
    const IgnoredDragCase& c = GetParam();
    GameBoard& board = Play(c.rows, REFILL);
    const std::string before = Row(0) + " / " + Row(1);
    Drag(c.fromX, c.fromY, c.toX, c.toY);
    RunFor(0.5);
    EXPECT_EQ(Row(0) + " / " + Row(1), before) << c.name;
    EXPECT_EQ(Sounds("Error"), 0) << c.name;
    EXPECT_TRUE(rig.SentMoves().empty()) << c.name;
    EXPECT_EQ(board.GetCurrentLimit(), 20) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Moves, IgnoredDragTest,
    ::testing::Values(IgnoredDragCase{"onto ice", {"R B/I R", "G R G"}, 1, 1, 1, 0},
                      IgnoredDragCase{"from ice", {"R B/I R", "G R G"}, 1, 0, 1, 1},
                      IgnoredDragCase{"onto a blocker", {"R MM R", "G R G"}, 1, 1, 1, 0},
                      IgnoredDragCase{"not a neighbour", {"R B G", "B G R"}, 0, 0, 2, 0},
                      IgnoredDragCase{"diagonal", {"R B G", "B R R"}, 0, 1, 1, 0}),
    [](const auto& test) { return CaseName(test.param.name); });

TEST_F(MoveResolutionTest, APressThatSelectsNothingDropsTheEarlierSelection) {
    // A valid swap of (1, 1) onto (1, 0) is possible; pressing it, letting go, then starting a
    // new touch on the blocker and dragging onto (1, 0) must not move the earlier piece.
    GameBoard& board = Play({"R B R", "MM R G", "G O G"}, REFILL);
    rig.Drag(Index(1, 1), Index(1, 1));
    rig.Drag(Index(0, 1), Index(1, 0));
    RunFor(0.5);
    EXPECT_TRUE(rig.SentMoves().empty());
    EXPECT_EQ(board.GetCurrentLimit(), 20);
}

} // namespace
} // namespace Tessel::Game::Common
