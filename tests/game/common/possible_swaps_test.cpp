/*
 * Checks the search for swaps of two neighbouring pieces that would make a line of three or more.
 * Hand-written boards fix which swaps are found and in what order, and random boards are held
 * against a slow search that exchanges every pair. The remaining tests cover when the board's list
 * is taken, which colours a PossibleSwapList shares, and that searching leaves the pieces where
 * they were. Most comparisons go through Describe, which turns swaps into text, so the order of
 * the list and of the two cells in a swap counts as well.
 */
#include "board_rig.h"
#include "game/common/game_board.h"
#include "support/level_builder.h"
#include "support/play_fixture.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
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
    // Sets up a level from the rows and returns the rig's board. Callers take the reference anew
    // for each level.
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
    // The expected list as Describe writes it; empty when no swap may be found.
    std::string swaps;
};

class SwapSearchTest : public PossibleSwapsTest, public ::testing::WithParamInterface<SwapCase> {};

TEST_P(SwapSearchTest, ListsTheSwapsThatMakeALineInScanOrder) {
    const SwapCase& search = GetParam();
    GameBoard& board = Board(search.rows);
    EXPECT_EQ(Describe(board, board.DetectPossibleSwaps()), search.swaps);
}

// In "R R G R", exchanging cells 2 and 3 gives R R R G, a line through the first cell of the swap.
// In "G R G G", exchanging 0 and 1 gives R G G G, where only the second cell is in the line, so a
// search that looked at one end would miss it. The last three boards would each gain a line if a
// piece could move into or out of an empty cell or a hole.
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
        // Test names cannot hold spaces, so "no swap into a hole" becomes "no_swap_into_a_hole".
        // Two names that differ only in such characters would clash.
        std::string name = test.param.name;
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
        return name;
    });

// Whether the colour codes hold a run of three or more through cell `index` of a grid `width`
// cells wide, along its row or its column.
bool LineThrough(const std::vector<std::int8_t>& codes, int width, int index) {
    const std::int8_t color = codes[static_cast<std::size_t>(index)];
    // Cells without a colour share one code and would otherwise count as a line of their own.
    if (color == CellColors::NO_COLOR) {
        return false;
    }
    const int height = static_cast<int>(codes.size()) / width;
    // The bounds are checked in x and y, not on the index: in a grid 4 wide, x = 4 in row 0 would
    // give index 4, the first cell of row 1, and a run would wrap round.
    auto same = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height &&
               codes[static_cast<std::size_t>(x + y * width)] == color;
    };
    const int x = index % width;
    const int y = index / width;
    for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
        // The cell itself counts as one, and both loops walk outwards until the colour changes or
        // the grid ends. For R R R G and index 2, two steps to the left make the run 3.
        int run = 1;
        for (int step = 1; same(x - step * dx, y - step * dy); ++step) {
            ++run;
        }
        for (int step = 1; same(x + step * dx, y + step * dy); ++step) {
            ++run;
        }
        if (run >= 3) {
            return true;
        }
    }
    return false;
}

// The swaps the rules describe, found the plain way: every pair of neighbouring pieces exchanged
// in turn and the lines through both cells counted.
std::vector<Swap> SwapsByExchange(const GameBoard& board) {
    const int width = board.GetLevel().width;
    const int height = board.GetLevel().height;
    // The exchanges are made on this copy of the colour codes, so the board and its pieces stay
    // untouched.
    std::vector<std::int8_t> codes;
    for (const Tile* tile : board.GetTiles()) {
        codes.push_back(CellColors::CodeOf(tile));
    }
    std::vector<Swap> swaps;
    for (int index = 0; index < width * height; ++index) {
        const int x = index % width;
        const int y = index / width;
        // Looking only right and below visits each pair once, in the scan order the search must
        // follow; -1 stands for a neighbour outside the grid.
        for (const int other :
             {x + 1 < width ? index + 1 : -1, y + 1 < height ? index + width : -1}) {
            Tile* a = board.GetTiles()[static_cast<std::size_t>(index)];
            // The test for -1 has to come first, as the value is used as an index at the end of
            // the same condition.
            if (other < 0 || !a || !board.GetTiles()[static_cast<std::size_t>(other)]) {
                continue;
            }
            std::swap(codes[static_cast<std::size_t>(index)],
                      codes[static_cast<std::size_t>(other)]);
            // Either end may be the one that gets the line, so both are tested.
            if (LineThrough(codes, width, index) || LineThrough(codes, width, other)) {
                swaps.push_back({a, board.GetTiles()[static_cast<std::size_t>(other)]});
            }
            // Undone before the next pair, so that each exchange starts from the real board.
            std::swap(codes[static_cast<std::size_t>(index)],
                      codes[static_cast<std::size_t>(other)]);
        }
    }
    return swaps;
}

TEST_F(PossibleSwapsTest, TheSearchFindsWhatExchangingEveryPairFindsOnRandomBoards) {
    for (const std::vector<std::string>& rows : Testing::RandomBoards(7, 150)) {
        GameBoard& board = Board(rows);
        SCOPED_TRACE(::testing::PrintToString(rows));
        // Stops at the first board that differs, and the trace above prints its rows, so the
        // failure can be turned into a named case.
        ASSERT_EQ(Describe(board, board.DetectPossibleSwaps()),
                  Describe(board, SwapsByExchange(board)));
    }
}

TEST_F(PossibleSwapsTest, TheListHoldsTheBoardAsItStoodWhenTheRulesTookIt) {
    GameBoard& board = Board({"R R G Y", "G B Y B"});
    const std::vector<Swap> atSetUp = board.DetectPossibleSwaps();
    // A piece changes after set-up took the list and before anything read it; the yellow piece
    // it replaces stays out of the board.
    board.ReplaceCandyColored(3, 0, CandyColor::Red);
    // Makes sure the change matters: the board starts with no swap, and red at 3,0 turns the top
    // row into R R G R, which adds 2,0-3,0. Without this check, a list searched afresh could pass
    // the comparison below.
    ASSERT_NE(board.DetectPossibleSwaps(), atSetUp);

    EXPECT_EQ(Describe(board, board.PossibleSwaps()), Describe(board, atSetUp));
}

TEST_F(PossibleSwapsTest, ALineCheckSharesTheColoursOnlyOfTheCellsTaken) {
    GameBoard& board = Board({"R G B"});
    PossibleSwapList list;
    list.Take(board.GetTiles(), 3, 1);
    std::vector<Tile*> exchanged = board.GetTiles();
    // Only the copied vector changes, to B G R, so its pieces no longer match the ones the list
    // took.
    std::swap(exchanged[0], exchanged[2]);
    CellColors elsewhere;

    const CellColors& other = list.ColorsOf(exchanged, 3, 1, elsewhere);
    // The addresses tell which object was returned: `elsewhere`, filled for a different
    // arrangement, or the list's own colours for the one it took.
    EXPECT_EQ(&other, &elsewhere);
    EXPECT_EQ(other.At(0, 0), static_cast<std::int8_t>(CandyColor::Blue));
    const CellColors& taken = list.ColorsOf(board.GetTiles(), 3, 1, elsewhere);
    EXPECT_NE(&taken, &elsewhere);
    EXPECT_EQ(taken.At(0, 0), static_cast<std::int8_t>(CandyColor::Red));
    EXPECT_TRUE(list.Swaps().empty());
    // Asking for the swaps in between must not drop or replace the shared colours.
    EXPECT_EQ(&list.ColorsOf(board.GetTiles(), 3, 1, elsewhere), &taken);
}

TEST_F(PossibleSwapsTest, TheSearchPutsEveryPieceBackAndMovesNone) {
    GameBoard& board = Board({"R G R R", "B R B Y", "G B G G"});
    const std::vector<Tile*> before = board.GetTiles();
    std::vector<std::pair<int, int>> cells;
    // Each piece is read without a null check, so this board must have no empty cell.
    for (const Tile* tile : before) {
        cells.emplace_back(tile->x, tile->y);
    }

    ASSERT_FALSE(board.DetectPossibleSwaps().empty());

    EXPECT_EQ(board.GetTiles(), before);
    for (std::size_t index = 0; index < before.size(); ++index) {
        // The order of the vector is not enough: a piece also carries its own x and y, which the
        // search must leave alone.
        EXPECT_EQ(std::make_pair(before[index]->x, before[index]->y), cells[index]);
    }
}

TEST_F(PossibleSwapsTest, RefillingAListReplacesWhatItHeld) {
    GameBoard& board = Board({"R G R R", "B R B Y"});
    // Starts with five stale entries, more than the two the search finds, so leftovers would show
    // whether it appended or only overwrote the front.
    std::vector<Swap> swaps(5, Swap{board.GetTiles()[7], board.GetTiles()[6]});
    board.DetectPossibleSwaps(swaps);
    EXPECT_EQ(Describe(board, swaps), "0,0-1,0 1,0-1,1");
}

} // namespace
} // namespace Tessel::Game::Common
