/*
 * Builds small boards from rows of cell codes and checks which lines and shapes four match
 * detectors report on them, and what the board answers about single cells. Each set of rows
 * becomes a loaded level, a detector scans the resulting board, and its matches are turned into
 * text, so that one string comparison covers the cells, their order and the order of the matches.
 * Random boards have no handwritten answer, so a slower cell-by-cell search supplies it. The
 * detectors are shared by all tests, while the board belongs to the fixture and is loaded again
 * for every set of rows.
 */
#include "board_rig.h"
#include "game/common/game_board.h"
#include "game/common/match_detector.h"
#include "support/level_builder.h"
#include "support/play_fixture.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Tessel::Game::Common {
namespace {

using Testing::ALL_COLORS;
using Testing::CellName;
using Testing::LevelFromRows;

// The detectors hold nothing of a board: one of each serves every board here.
const HorizontalMatchDetector horizontalMatchDetector;
const VerticalMatchDetector verticalMatchDetector;
const TshapedMatchDetector tShapedMatchDetector;
const LshapedMatchDetector lShapedMatchDetector;

// GoogleTest builds a new fixture for each test, so a level loaded by one test does not reach the
// next.
class MatchDetectorTest : public ::testing::Test {
protected:
    // Every call loads its level into the same rig. Finish with one board before asking for the
    // next, as the tests that use several boards do.
    GameBoard& Board(const std::vector<std::string>& rows) {
        rig.SetLevel(LevelFromRows(rows, ALL_COLORS), 1);
        return rig.Board();
    }

    // The matches as "x,y x,y ... | x,y ...", each checked to be of `type`.
    static std::string Describe(const GameBoard& board, std::span<const Match> matches,
                                MatchType type) {
        // No matches give an empty text. Otherwise the matches keep the order in which the
        // detector listed them.
        std::string text;
        for (const Match& match : matches) {
            // A wrong type is recorded and the loop goes on. The ASSERT_ macros return without a
            // value, so they cannot be used in a function that returns a string.
            EXPECT_EQ(match.type, type);
            text += text.empty() ? "" : " | ";
            for (std::size_t index = 0; index < match.tiles.size(); ++index) {
                // The tiles are written in the order the match holds them, so an expected string
                // also fixes the order inside a match.
                text += (index == 0 ? "" : " ") + CellName(board, match.tiles[index]);
            }
        }
        return text;
    }

    Lab::BoardRig rig{TESSEL_TEST_ASSETS_DIR};
};

// Holds one expected text per detector, because the detectors do not exclude each other: the cells
// of a T are also reported as a horizontal and a vertical line.
struct DetectionCase {
    const char* name;
    // The top row comes first and spaces separate the cells. In "x,y", x counts columns from the
    // left and y counts rows from the top, so three rows of one red each give "0,0 0,1 0,2".
    std::vector<std::string> rows;
    std::string tShaped;
    std::string lShaped;
    std::string horizontal;
    std::string vertical;
};

class DetectionTest : public MatchDetectorTest,
                      public ::testing::WithParamInterface<DetectionCase> {};

TEST_P(DetectionTest, EachDetectorReportsItsMatchesInScanOrder) {
    const DetectionCase& detection = GetParam();
    const GameBoard& board = Board(detection.rows);
    EXPECT_EQ(Describe(board, tShapedMatchDetector.DetectMatches(board), MatchType::TShaped),
              detection.tShaped);
    EXPECT_EQ(Describe(board, lShapedMatchDetector.DetectMatches(board), MatchType::LShaped),
              detection.lShaped);
    EXPECT_EQ(Describe(board, horizontalMatchDetector.DetectMatches(board), MatchType::Horizontal),
              detection.horizontal);
    EXPECT_EQ(Describe(board, verticalMatchDetector.DetectMatches(board), MatchType::Vertical),
              detection.vertical);
}

// GoogleTest accepts only letters, digits and underscores in these names, so "one row of three"
// becomes "one_row_of_three". The names must stay unique within a suite after the replacement, so
// two that differ only in punctuation would clash.
std::string CaseName(const ::testing::TestParamInfo<DetectionCase>& info) {
    std::string name = info.param.name;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
    return name;
}

// A run ends at a cell of another colour or one without colour, and that cell may start the next
// run. In "R R R G G G" the second run starts at 3,0. In "R . R R" the gap leaves runs of one and
// two, too short to report. In the last case column 2 reads G B B B, so its run starts at 2,1.
INSTANTIATE_TEST_SUITE_P(
    Lines, DetectionTest,
    ::testing::Values(
        DetectionCase{"run of four then run of three in one row",
                      {"R R R R G R R R"},
                      "",
                      "",
                      "0,0 1,0 2,0 3,0 | 5,0 6,0 7,0",
                      ""},
        DetectionCase{"run ending in the last column", {"G R R R"}, "", "", "1,0 2,0 3,0", ""},
        DetectionCase{"run starting where the previous one stopped",
                      {"R R R G G G"},
                      "",
                      "",
                      "0,0 1,0 2,0 | 3,0 4,0 5,0",
                      ""},
        DetectionCase{"striped and wrapped candies of the colour join the run",
                      {"R- R@ R|"},
                      "",
                      "",
                      "0,0 1,0 2,0",
                      ""},
        DetectionCase{"empty cell breaks the run", {"R . R R"}, "", "", "", ""},
        DetectionCase{"colour bomb breaks the run", {"R CB R R"}, "", "", "", ""},
        DetectionCase{"blocker breaks the run", {"R MM R R"}, "", "", "", ""},
        DetectionCase{"collectable breaks the run", {"R CY R R"}, "", "", "", ""},
        DetectionCase{"blocker breaks a column", {"R", "UB", "R", "R"}, "", "", "", ""},
        DetectionCase{"one row of three", {"R R R"}, "", "", "0,0 1,0 2,0", ""},
        DetectionCase{"one column of three", {"R", "R", "R"}, "", "", "", "0,0 0,1 0,2"},
        DetectionCase{"rows reported from the top",
                      {"G G G Y", "R R R P", "G B B B"},
                      "",
                      "",
                      "0,0 1,0 2,0 | 0,1 1,1 2,1 | 1,2 2,2 3,2",
                      ""},
        DetectionCase{"columns reported from the left",
                      {"G R G", "G R B", "G R B", "Y P B"},
                      "",
                      "",
                      "",
                      "0,0 0,1 0,2 | 1,0 1,1 1,2 | 2,1 2,2 2,3"}),
    CaseName);

// The first five cells of a match form the basic shape and any cells that lengthen it follow: the
// L with both arms extended lists 0,0 1,0 2,0 0,1 0,2 and then 3,0 and 0,3. The first cell need
// not be the junction, as the T with its stem to the left starts at 0,1 although its lines meet at
// 2,1. A bar of five gives two L shapes because it reaches two cells both ways from the junction.
// In the plus each arm reaches only one cell from the centre, so just its two lines are found.
INSTANTIATE_TEST_SUITE_P(
    Shapes, DetectionTest,
    ::testing::Values(
        DetectionCase{"T with its stem down from the second column from the right",
                      {"B R R R", "B G R G", "G B R B"},
                      "2,0 1,0 3,0 2,1 2,2",
                      "",
                      "1,0 2,0 3,0",
                      "2,0 2,1 2,2"},
        DetectionCase{"T with its stem left of a bar in the last column",
                      {"G B R", "R R R", "G B R"},
                      "0,1 1,1 2,1 2,0 2,2",
                      "",
                      "0,1 1,1 2,1",
                      "2,0 2,1 2,2"},
        DetectionCase{"L with its corner in the last column and arms left and down",
                      {"B R R R", "G B G R", "B G B R"},
                      "",
                      "3,0 2,0 1,0 3,1 3,2",
                      "1,0 2,0 3,0",
                      "3,0 3,1 3,2"},
        DetectionCase{"L with both arms extended",
                      {"R R R R", "R G B G", "R B G B", "R G B G"},
                      "",
                      "0,0 1,0 2,0 0,1 0,2 3,0 0,3",
                      "0,0 1,0 2,0 3,0",
                      "0,0 0,1 0,2 0,3"},
        DetectionCase{"T with a vertical bar of five, also two L shapes",
                      {"R B G", "R G B", "R R R", "R G B", "R B G"},
                      "0,2 1,2 2,2 0,1 0,3 0,0 0,4",
                      "0,2 1,2 2,2 0,3 0,4 | 0,2 1,2 2,2 0,1 0,0",
                      "0,2 1,2 2,2",
                      "0,0 0,1 0,2 0,3 0,4"},
        DetectionCase{"T with a bar of five and a stem of three upward, extended in order",
                      {". . R . .", ". . R . .", ". . R . .", "R R R R R"},
                      "2,3 1,3 3,3 2,2 2,1 0,3 4,3 2,0",
                      "2,3 3,3 4,3 2,2 2,1 2,0 | 2,3 1,3 0,3 2,2 2,1 2,0",
                      "0,3 1,3 2,3 3,3 4,3",
                      "2,0 2,1 2,2 2,3"},
        DetectionCase{"plus shape is neither T nor L",
                      {"B G B G B", "G B R B G", "B R R R B", "G B R B G", "B G B G B"},
                      "",
                      "",
                      "1,2 2,2 3,2",
                      "2,1 2,2 2,3"},
        DetectionCase{"shape of two colours is no shape",
                      {"R R R", "G B G", "R B G"},
                      "",
                      "",
                      "0,0 1,0 2,0",
                      ""}),
    CaseName);

TEST_F(MatchDetectorTest, AReusedListHoldsOnlyTheLatestMatchesAndKeepsItsStorage) {
    MatchList list;
    GameBoard& many = Board({"R R R G", "B B B G", "Y Y Y G"});
    horizontalMatchDetector.DetectMatches(many, list);
    // Stops the test here on a wrong count, before list[0] is read.
    ASSERT_EQ(list.Size(), 3u);
    // Points into the first match's own piece list, not into the outer list. Both this match and
    // the one that replaces it hold three tiles, so the refill needs no larger storage; a longer
    // second match could move it.
    const Tile* const* firstStorage = list[0].tiles.data();

    // A board with fewer matches: the stale ones must not linger, and the first match's piece
    // list is refilled where it was.
    GameBoard& one = Board({"G R R R"});
    horizontalMatchDetector.DetectMatches(one, list);
    ASSERT_EQ(list.Size(), 1u);
    EXPECT_EQ(Describe(one, list.Matches(), MatchType::Horizontal), "1,0 2,0 3,0");
    // Filling a reused list and returning a new result must give the same matches.
    EXPECT_EQ(Describe(one, list.Matches(), MatchType::Horizontal),
              Describe(one, horizontalMatchDetector.DetectMatches(one), MatchType::Horizontal));
    EXPECT_EQ(list[0].tiles.data(), firstStorage);

    // A detector of another kind writes its own type into the reused match.
    GameBoard& column = Board({"R", "R", "R"});
    verticalMatchDetector.DetectMatches(column, list);
    EXPECT_EQ(Describe(column, list.Matches(), MatchType::Vertical), "0,0 0,1 0,2");
    // The list still holds the vertical match at this point. A column of three is no T, so a
    // detector that finds nothing must still empty the list.
    tShapedMatchDetector.DetectMatches(column, list);
    EXPECT_TRUE(list.Empty());
}

// The maximal runs of three or more same-coloured cells along the lines of a board, found cell by
// cell: rows from the top, each from the left, when `across`; else columns from the left, each
// from the top.
std::string RunsCellByCell(const GameBoard& board, bool across) {
    // A line is a row or a column and a position is a cell along it, so the same loops serve both
    // directions.
    const int lines = across ? board.GetLevel().height : board.GetLevel().width;
    const int length = across ? board.GetLevel().width : board.GetLevel().height;
    std::string text;
    for (int line = 0; line < lines; ++line) {
        auto tileAt = [&](int position) {
            return across ? board.GetTile(position, line) : board.GetTile(line, position);
        };
        for (int start = 0; start < length;) {
            // A cell without colour gets NO_COLOR, which the loop below treats as a run of one.
            const std::int8_t color = CellColors::CodeOf(tileAt(start));
            int end = start + 1;
            // The bound is tested first, so no tile past the end of the line is asked for. Without
            // the NO_COLOR test, neighbouring cells without colour would share a code and count as
            // a run.
            while (end < length && color != CellColors::NO_COLOR &&
                   CellColors::CodeOf(tileAt(end)) == color) {
                ++end;
            }
            if (end - start >= 3) {
                // Uses the same separators as Describe, so the two texts can be compared directly.
                text += text.empty() ? "" : " | ";
                for (int position = start; position < end; ++position) {
                    text += (position == start ? "" : " ") + CellName(board, tileAt(position));
                }
            }
            // The run stopped at this cell, so a new one can begin here. It lies at least one past
            // the old start, so the loop always advances.
            start = end;
        }
    }
    return text;
}

TEST_F(MatchDetectorTest, LinesAreTheLongestRunsOfThreeOrMoreOnRandomBoards) {
    for (const std::vector<std::string>& rows : Testing::RandomBoards(11, 150)) {
        const GameBoard& board = Board(rows);
        // Adds the rows to any failure message, since a random board cannot be looked up in the
        // source.
        SCOPED_TRACE(::testing::PrintToString(rows));
        ASSERT_EQ(
            Describe(board, horizontalMatchDetector.DetectMatches(board), MatchType::Horizontal),
            RunsCellByCell(board, true));
        ASSERT_EQ(Describe(board, verticalMatchDetector.DetectMatches(board), MatchType::Vertical),
                  RunsCellByCell(board, false));
    }
}

TEST_F(MatchDetectorTest, DetectorsLeaveTheBoardAsItWas) {
    // All four detectors find something on this board: a T, two L shapes, a row and a column. The
    // check after each call confirms that the detector had matches to report.
    GameBoard& board = Board({"R B G", "R G B", "R R R", "R G B", "R B G"});
    // A copy of the tile pointers, compared at the end to show that each cell still holds the same
    // tile.
    const std::vector<Tile*> before = board.GetTiles();
    MatchList list;
    const std::vector<const MatchDetector*> detectors{&tShapedMatchDetector, &lShapedMatchDetector,
                                                      &horizontalMatchDetector,
                                                      &verticalMatchDetector};
    for (const MatchDetector* detector : detectors) {
        detector->DetectMatches(board, list);
        EXPECT_FALSE(list.Empty());
    }
    EXPECT_EQ(board.GetTiles(), before);
}

// The coordinates may lie outside the board, where both answers are expected to be false.
struct CellQueryCase {
    int x;
    int y;
    bool horizontal;
    bool vertical;
};

class CellQueryTest : public MatchDetectorTest,
                      public ::testing::WithParamInterface<CellQueryCase> {};

// Row 0 holds a red line crossing a red column of plain, striped and wrapped candies; column 3
// holds a green line; the rest are pieces without colour, an empty cell and odd candies.
const std::vector<std::string> QUERY_ROWS{
    "R R R G",
    "B R- Y G",
    "CB R@ MM G",
    "Y . B P",
};

TEST_P(CellQueryTest, ACellIsInALineWhenItsRunAlongTheAxisReachesThree) {
    const CellQueryCase& query = GetParam();
    const GameBoard& board = Board(QUERY_ROWS);
    EXPECT_EQ(board.HasHorizontalMatch(query.x, query.y), query.horizontal);
    EXPECT_EQ(board.HasVerticalMatch(query.x, query.y), query.vertical);
    // Either axis is enough for a match, so the expected value is derived from the two flags.
    EXPECT_EQ(board.HasMatch(query.x, query.y), query.horizontal || query.vertical);
}

// Cell 1,0 lies in the row run from x 0 to 2 and in the column run from y 0 to 2, so both flags
// are true. Its neighbour 0,0 has blue below it and is only in the row. Column 3 reads G G G P,
// which makes 3,2 the bottom end of its run. The board is four cells wide, so x 4 is one past the
// last column, and y -1 is above the first row.
INSTANTIATE_TEST_SUITE_P(Board, CellQueryTest,
                         ::testing::Values(CellQueryCase{0, 0, true, false},  // left end
                                           CellQueryCase{1, 0, true, true},   // both sides count
                                           CellQueryCase{2, 0, true, false},  // right end
                                           CellQueryCase{3, 0, false, true},  // top end
                                           CellQueryCase{3, 2, false, true},  // bottom end
                                           CellQueryCase{1, 1, false, true},  // striped
                                           CellQueryCase{1, 2, false, true},  // wrapped
                                           CellQueryCase{0, 1, false, false}, // lone candy
                                           CellQueryCase{0, 2, false, false}, // colour bomb
                                           CellQueryCase{2, 2, false, false}, // blocker
                                           CellQueryCase{1, 3, false, false}, // empty cell
                                           CellQueryCase{4, 0, false, false}, // outside
                                           CellQueryCase{0, -1, false, false}));

} // namespace
} // namespace Tessel::Game::Common
