/*
 * Checks the search for swaps of neighbouring pieces that would complete a line. Small boards are
 * loaded from rows of cell codes, and the swaps found are written as text, so both the scan order
 * and which piece comes first in a pair are tested. Two more tests make sure that the search
 * leaves the board as it was and that a reused list loses its old content.
 */
#include "board_rig.h"
#include "game/common/game_board.h"
#include "support/level_builder.h"
#include "support/play_fixture.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace Tessel::Game::Common {
namespace {

using Testing::ALL_COLORS;
using Testing::CellName;
using Testing::LevelFromRows;

class PossibleSwapsTest : public ::testing::Test {
protected:
    GameBoard& Board(const std::vector<std::string>& rows) {
        rig.SetLevel(LevelFromRows(rows, ALL_COLORS), 1);
        return rig.Board();
    }

    // The swaps as "x,y-x,y ...", the cell of `tileA` first.
    static std::string Describe(const GameBoard& board, const std::vector<Swap>& swaps) {
        std::string text;
        for (const Swap& swap : swaps) {
            text += (text.empty() ? "" : " ") + CellName(board, swap.tileA) + "-" +
                    CellName(board, swap.tileB);
        }
        return text;
    }

    Lab::BoardRig rig{TESSEL_TEST_ASSETS_DIR};
};

struct SwapCase {
    const char* name;
    std::vector<std::string> rows;
    std::string swaps;
};

class SwapSearchTest : public PossibleSwapsTest, public ::testing::WithParamInterface<SwapCase> {};

// The expected order goes cell by cell along a row, then on to the next row, with the right
// neighbour tried before the one below. A pair is listed once, under its left or upper cell.
TEST_P(SwapSearchTest, ListsTheSwapsThatMakeALineInScanOrder) {
    const SwapCase& search = GetParam();
    GameBoard& board = Board(search.rows);
    EXPECT_EQ(Describe(board, board.DetectPossibleSwaps()), search.swaps);
}

// In "R R G R" the swap gives R R R G, a line through the first cell; in "G R G G" it gives R G G
// G, a line through the second cell alone, so both ends must be checked. A blocker, colour bomb or
// collectable may be the piece that gives way. In the last case the red at 0,1 would complete row
// 0 by moving up, but the cell above it holds no piece to swap.
INSTANTIATE_TEST_SUITE_P(
    Board, SwapSearchTest,
    ::testing::Values(SwapCase{"line made at the first cell", {"R R G R"}, "2,0-3,0"},
                      SwapCase{"line made only at the second cell", {"G R G G"}, "0,0-1,0"},
                      SwapCase{"line made down a column", {"R", "G", "R", "R"}, "0,0-0,1"},
                      SwapCase{"right neighbour before the one below",
                               {"G R R", "R Y B", "R B Y"},
                               "0,0-1,0 0,0-0,1"},
                      SwapCase{"cells of a row before those of the next",
                               {"R G R R", "B R B Y"},
                               "0,0-1,0 1,0-1,1"},
                      SwapCase{"a blocker takes part", {"R R MM R"}, "2,0-3,0"},
                      SwapCase{"a colour bomb takes part", {"R R CB R"}, "2,0-3,0"},
                      SwapCase{"a collectable takes part", {"R R CY R"}, "2,0-3,0"},
                      SwapCase{"no swap into an empty cell", {"R . R R"}, ""},
                      SwapCase{"no swap into a hole", {"R", "#", "R", "R"}, ""},
                      SwapCase{"no swap out of an empty cell", {". R R", "R G B"}, ""}),
    [](const auto& test) {
        std::string name = test.param.name;
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
        return name;
    });

// Compares both the pieces in the cells and the coordinates stored in each piece, since a trial
// swap undone in one place but not the other would leave the two out of step.
TEST_F(PossibleSwapsTest, TheSearchPutsEveryPieceBackAndMovesNone) {
    GameBoard& board = Board({"R G R R", "B R B Y", "G B G G"});
    const std::vector<Tile*> before = board.tiles;
    std::vector<std::pair<int, int>> cells;
    for (const Tile* tile : before) {
        cells.emplace_back(tile->x, tile->y);
    }

    // Without a swap found, the comparisons below would say little about whether trial swaps are
    // undone.
    ASSERT_FALSE(board.DetectPossibleSwaps().empty());

    EXPECT_EQ(board.tiles, before);
    for (std::size_t index = 0; index < before.size(); ++index) {
        EXPECT_EQ(std::make_pair(before[index]->x, before[index]->y), cells[index]);
    }
}

TEST_F(PossibleSwapsTest, RefillingAListReplacesWhatItHeld) {
    GameBoard& board = Board({"R G R R", "B R B Y"});
    // Five stale entries, more than the two real results, so the test fails both if new swaps are
    // appended and if old ones are left at the end.
    std::vector<Swap> swaps(5, Swap{board.tiles[7], board.tiles[6]});
    board.DetectPossibleSwaps(swaps);
    EXPECT_EQ(Describe(board, swaps), "0,0-1,0 1,0-1,1");
}

} // namespace
} // namespace Tessel::Game::Common
