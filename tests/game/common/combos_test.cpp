/*
 * Pairs of special pieces are checked from detection to their effect on the board. One group asks
 * the detector about pairs standing on a shared board. Another resolves a combination directly on
 * a board written as it stands after the swap, then reads the cells, the counts and the random
 * generator. The last group drags pieces as a player does, so that the move, the limit and the
 * timing of the swap take part. The direct tests skip the swap, so their boards must already have
 * the touched piece in the centre cell.
 */
#include "game/common/combo_detector.h"
#include "game/common/combos.h"
#include "game/common/game_board.h"
#include "snapshot.h"
#include "support/play_fixture.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <numeric>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

namespace Tessel::Game::Common {
namespace {

constexpr auto Blue = CandyColor::Blue;
constexpr auto Green = CandyColor::Green;
constexpr auto Red = CandyColor::Red;
// Tests that pass these as refill colours either make no move or read the cells before a new piece
// falls in, so the overlap with the written boards does no harm.
const std::vector<CandyColor> COLORS{Blue, Green, Red};
// Refills draw from colours absent from the hand-made boards below.
const std::vector<CandyColor> REFILL{CandyColor::Orange, CandyColor::Purple, CandyColor::Yellow};

// GoogleTest accepts only letters, digits and underscores in a parameterised test's name, so "bomb
// onto bomb2" becomes "bomb_onto_bomb2". Two names that differ only in punctuation would collide.
std::string CaseName(std::string name) {
    for (char& ch : name) {
        // The cast matters because isalnum is undefined for a negative char.
        ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    }
    return name;
}

class ComboTest : public Testing::PlayFixture {
protected:
    Tile* At(int x, int y) { return Board().GetTile(x, y); }

    // Resolves the combination of the pieces at A and B on the board as written, which is the
    // board once the swap has been made: B, the touched piece, stands in the centre cell.
    // Gravity has only been started when this returns; no piece has moved yet.
    void Resolve(int ax, int ay, int bx, int by) {
        GameBoard& board = Board();
        const std::unique_ptr<Combo> combo = ComboDetector{}.GetCombo(At(ax, ay), At(bx, by));
        // A fatal assertion in a helper leaves only the helper: the calling test goes on and fails
        // at its next checks, but the null combination is never dereferenced.
        ASSERT_TRUE(combo);
        board.ResolveCombo(*combo);
    }

    // Gives one string a row from the top down, so a failed comparison prints the whole board.
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (int y = 0; y < Board().GetLevel().height; ++y) {
            rows.push_back(Row(y));
        }
        return rows;
    }

    int Collected(CandyColor color) {
        return Board().GetLocalGameState().collectedCandies.at(color);
    }
    // Adds up the counts of all colours. Colour bombs, blockers and collectables are not part of
    // this sum.
    int CollectedCandies() {
        const auto& counts = Board().GetLocalGameState().collectedCandies;
        return std::accumulate(counts.begin(), counts.end(), 0,
                               [](int sum, const auto& count) { return sum + count.second; });
    }
};

// One piece of every kind, and a second one of the kinds that pair with themselves.
const std::vector<std::string> KINDS_BOARD{"CB R@ R- R| R MM", "CB G@ G- G| G CY", "UB B R G B G"};
// Cells are {column, row}, so "wrapped2" at {1, 1} is the G@ of the second row. The coloured kinds
// have a red piece in the first row and a green one in the second, so a pair such as "wrapped" and
// "wrapped2" shows that the colours need not match.
const std::map<std::string, std::pair<int, int>> KIND_CELLS{
    {"bomb", {0, 0}},       {"bomb2", {0, 1}},       {"wrapped", {1, 0}},     {"wrapped2", {1, 1}},
    {"horizontal", {2, 0}}, {"horizontal2", {2, 1}}, {"vertical", {3, 0}},    {"vertical2", {3, 1}},
    {"candy", {4, 0}},      {"candy2", {4, 1}},      {"marshmallow", {5, 0}}, {"cherry", {5, 1}},
    {"unbreakable", {0, 2}}};

struct DetectorCase {
    const char* tileA; // the piece dragged onto
    const char* tileB; // the piece touched first
    ComboType type;
    // A pointer to the result of typeid may be kept in the table, since the object it refers to
    // lives until the program ends.
    const std::type_info* made; // none when no combination is made
    // GoogleTest finds this function by its name and uses it to print the parameter in place of
    // the raw bytes.
    friend void PrintTo(const DetectorCase& c, std::ostream* out) {
        *out << c.tileA << " onto " << c.tileB;
    }
};

class ComboDetectorTest : public ComboTest, public ::testing::WithParamInterface<DetectorCase> {};

// Asks the detector the same question in three ways, and the answers must agree: the type, whether
// there is a combination at all, and the object made for it. For a pair without one, that means
// None, false and null.
TEST_P(ComboDetectorTest, TheFirstRowOfTheTableThatFitsBothKindsDecides) {
    const DetectorCase& c = GetParam();
    Play(KINDS_BOARD, COLORS);
    const auto [ax, ay] = KIND_CELLS.at(c.tileA);
    const auto [bx, by] = KIND_CELLS.at(c.tileB);
    Tile* tileA = At(ax, ay);
    Tile* tileB = At(bx, by);
    EXPECT_EQ(ComboDetector{}.GetComboType(tileA, tileB), c.type);
    EXPECT_EQ(ComboDetector{}.IsCombo(tileA, tileB), c.made != nullptr);
    const std::unique_ptr<Combo> combo = ComboDetector{}.GetCombo(tileA, tileB);
    if (!c.made) {
        EXPECT_EQ(combo, nullptr);
        return;
    }
    ASSERT_NE(combo, nullptr);
    // Applied to a reference to a polymorphic class, typeid gives the type of the object itself,
    // so the derived combination is compared and not the base.
    const Combo& made = *combo;
    EXPECT_EQ(typeid(made), *c.made);
    // The combination keeps the pieces in the order they were passed, even when the bomb comes
    // second. The area tests depend on this, as tileB marks the centre.
    EXPECT_EQ(combo->tileA, tileA);
    EXPECT_EQ(combo->tileB, tileB);
}

// Pairs of two different kinds that combine are listed with either kind first, so the order of the
// arguments cannot decide the type; for the striped kinds, one direction stands in for the other.
// The rows with None cover plain candies beside anything but a bomb, and bombs or wrapped candies
// beside pieces that are no candy.
INSTANTIATE_TEST_SUITE_P(
    Pairs, ComboDetectorTest,
    ::testing::Values(DetectorCase{"bomb", "bomb2", ComboType::TwoColorBomb,
                                   &typeid(TwoColorBombCombo)},
                      DetectorCase{"bomb", "wrapped", ComboType::ColorBombWithWrappedCandy,
                                   &typeid(ColorBombWithWrappedCandyCombo)},
                      DetectorCase{"wrapped", "bomb", ComboType::ColorBombWithWrappedCandy,
                                   &typeid(ColorBombWithWrappedCandyCombo)},
                      DetectorCase{"bomb", "horizontal", ComboType::ColorBombWithStripedCandy,
                                   &typeid(ColorBombWithStripedCandyCombo)},
                      DetectorCase{"vertical", "bomb", ComboType::ColorBombWithStripedCandy,
                                   &typeid(ColorBombWithStripedCandyCombo)},
                      DetectorCase{"bomb", "candy", ComboType::ColorBombWithCandy,
                                   &typeid(ColorBombWithCandyCombo)},
                      DetectorCase{"candy", "bomb", ComboType::ColorBombWithCandy,
                                   &typeid(ColorBombWithCandyCombo)},
                      DetectorCase{"wrapped", "wrapped2", ComboType::TwoWrappedCandy,
                                   &typeid(TwoWrappedCandyCombo)},
                      DetectorCase{"wrapped", "vertical", ComboType::WrappedWithStripedCandy,
                                   &typeid(WrappedWithStripedCandyCombo)},
                      DetectorCase{"horizontal", "wrapped", ComboType::WrappedWithStripedCandy,
                                   &typeid(WrappedWithStripedCandyCombo)},
                      DetectorCase{"horizontal", "vertical", ComboType::TwoStripedCandy,
                                   &typeid(TwoStripedCandyCombo)},
                      DetectorCase{"vertical2", "vertical", ComboType::TwoStripedCandy,
                                   &typeid(TwoStripedCandyCombo)},
                      DetectorCase{"horizontal", "horizontal2", ComboType::TwoStripedCandy,
                                   &typeid(TwoStripedCandyCombo)},
                      DetectorCase{"candy", "candy2", ComboType::None, nullptr},
                      DetectorCase{"horizontal", "candy", ComboType::None, nullptr},
                      DetectorCase{"candy", "wrapped", ComboType::None, nullptr},
                      DetectorCase{"bomb", "marshmallow", ComboType::None, nullptr},
                      DetectorCase{"cherry", "bomb", ComboType::None, nullptr},
                      DetectorCase{"bomb", "unbreakable", ComboType::None, nullptr},
                      DetectorCase{"wrapped", "cherry", ComboType::None, nullptr}),
    [](const auto& test) {
        return CaseName(std::string(test.param.tileA) + " onto " + test.param.tileB);
    });

TEST_F(ComboTest, ABombWithAPlainCandyTakesEveryCandyOfItsColourAndFiresTheSpecialOnes) {
    GameBoard& board =
        Play({"R G B G B", "G R- G B G", "B G CB R B", "G B R@ B G", "B G B G R"}, COLORS);
    // The bomb is the touched piece in the centre, and the plain red to its right gives the
    // colour.
    Resolve(3, 2, 2, 2);
    // The striped red fires its row, the wrapped red its block; every other red goes alone.
    EXPECT_EQ(Rows(), (std::vector<std::string>{". G B G B", ". . . . .", "B . . . B", "G . . . G",
                                                "B . . . ."}));
    // The reds are the five on the board. The fired row adds three greens and one blue, and the
    // block around the wrapped candy adds three greens and three blues, which makes the 6 and the
    // 4 below.
    EXPECT_EQ(Collected(Red), 5);
    EXPECT_EQ(Collected(Green), 6);
    EXPECT_EQ(Collected(Blue), 4);
    // The bomb's own explosion, the bomb's part of the combination, and the combination.
    EXPECT_EQ(Sounds("ColorBomb"), 3);
    EXPECT_TRUE(board.IsInputLocked()) << "gravity has started";
}

TEST_F(ComboTest, ABombWithAStripedCandyMakesEveryCandyOfItsColourStripedOneDrawEach) {
    GameBoard& board = Play({"G B R G", "B G- CB B", "R G@ B G", "G R G B"}, COLORS);
    std::vector<std::string> expected; // one code a cell
    for (std::size_t index = 0; index < board.GetTiles().size(); ++index) {
        expected.push_back(Lab::CellCode(board, index));
    }
    // The bomb's cell is the only one expected to be empty at first; the converted candies stay on
    // the board until their delay is over.
    expected[static_cast<std::size_t>(Index(2, 1))] = ".";
    // Every green, the swapped striped one and the wrapped one included, takes the direction
    // of its own draw, drawn from the last cell to the first.
    Core::SeededRandom draws = board.GetRandomNumberGenerator();
    std::vector<std::size_t> greens;
    // The draws come from one sequence, so this loop must visit the cells in the same order as the
    // conversion. Decrementing inside the condition lets the unsigned index reach 0 without
    // wrapping round.
    for (std::size_t index = expected.size(); index-- > 0;) {
        if (expected[index][0] == 'G') {
            expected[index] = draws.Range(0, 2) == 1 ? "G|" : "G-";
            greens.push_back(index);
        }
    }
    ASSERT_EQ(greens.size(), 7u);
    // If all the draws gave one direction, a single draw shared by every candy would pass as well,
    // so the seed must produce both.
    ASSERT_NE(std::count(expected.begin(), expected.end(), "G|"), 0) << "a seed with both";
    ASSERT_NE(std::count(expected.begin(), expected.end(), "G-"), 0) << "a seed with both";
    const int scoreBefore = board.GetLocalGameState().score;

    Resolve(1, 1, 2, 1);
    std::vector<std::string> cells;
    for (std::size_t index = 0; index < board.GetTiles().size(); ++index) {
        cells.push_back(Lab::CellCode(board, index));
    }
    EXPECT_EQ(cells, expected);
    // Two generators in the same state give the same next number, so one more draw from each shows
    // whether the board used exactly seven. The board's side draws from a copy, which leaves its
    // own sequence where it was, and the wide range makes a match by chance unlikely.
    EXPECT_EQ(Core::SeededRandom(board.GetRandomNumberGenerator()).Range(0, 1 << 30),
              draws.Range(0, 1 << 30))
        << "one draw for each converted candy and none more";
    EXPECT_EQ(Collected(Green), 0) << "the converted candies score but do not count";
    EXPECT_GT(board.GetLocalGameState().score, scoreBefore);
    EXPECT_TRUE(board.IsInputLocked()) << "no move may take a new piece before it goes off";

    // The two steps stand on either side of 1.5 s: at 1.49 s the converted candies are still
    // there, and at 1.51 s they have gone off. A change to that delay has to change both steps.
    RunFor(1.49);
    EXPECT_TRUE(GameBoard::IsSpecialCandy(At(0, 0)));
    RunFor(0.02);
    EXPECT_EQ(Collected(Green), 7);
    // A converted candy that did not go off would still stand in its cell. No refill has arrived
    // by now either, so each of these cells must be empty.
    for (const std::size_t index : greens) {
        EXPECT_EQ(board.GetTiles()[index], nullptr) << index;
    }
}

TEST_F(ComboTest, ABombWithAWrappedCandyMakesEveryCandyOfItsColourWrappedWithoutADraw) {
    GameBoard& board = Play({"G B R", "B G@ CB", "R R G"}, COLORS);
    Core::SeededRandom draws = board.GetRandomNumberGenerator();
    // Here the roles are turned round: the wrapped candy is the touched piece in the centre, and
    // the bomb is the one dragged onto.
    Resolve(2, 1, 1, 1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"G@ B R", "B G@ .", "R R G@"}));
    // Equal next numbers mean that the board's generator has not moved since the copy was taken,
    // so the conversion made no draw.
    EXPECT_EQ(Core::SeededRandom(board.GetRandomNumberGenerator()).Range(0, 1 << 30),
              draws.Range(0, 1 << 30));
    RunFor(1.51);
    // The wrapped candies go off together and their blocks cover the board.
    EXPECT_EQ(Rows(), (std::vector<std::string>{". . .", ". . .", ". . ."}));
    EXPECT_EQ(Collected(Green), 3);
}

TEST_F(ComboTest, TwoBombsClearEveryCandyAndBombButLeaveBlockersCollectablesAndEmptyCells) {
    GameBoard& board = Play({"CB CB R- G MM", "B . UB CY G@", "G| R CB B G"}, COLORS);
    Resolve(0, 0, 1, 0);
    // The striped red in the marshmallow's row does not fire.
    EXPECT_EQ(Rows(), (std::vector<std::string>{". . . . MM", ". . UB CY .", ". . . . ."}));
    // The eight are the coloured candies, special ones included: three in the top row, two in the
    // middle and three at the bottom. The third bomb is cleared too but belongs to no colour.
    EXPECT_EQ(CollectedCandies(), 8);
    // Candies to the left of the marshmallow and below it were cleared, yet it takes no damage.
    EXPECT_EQ(board.GetLocalGameState().collectedSpecialBlocks.at(SpecialBlockType::Marshmallow),
              0);
}

struct AreaCase {
    const char* name;
    std::vector<std::string> rows;
    int ax, ay; // the piece dragged onto, now beside the centre
    int bx, by; // the touched piece, now in the centre
    // The board as it reads directly after the resolution, before gravity closes the gaps.
    std::vector<std::string> after;
    friend void PrintTo(const AreaCase& c, std::ostream* out) { *out << c.name; }
};

class ComboAreaTest : public ComboTest, public ::testing::WithParamInterface<AreaCase> {};

TEST_P(ComboAreaTest, ClearsItsAreaAroundTheTouchedPiecesNewCell) {
    const AreaCase& c = GetParam();
    Play(c.rows, COLORS);
    Resolve(c.ax, c.ay, c.bx, c.by);
    EXPECT_EQ(Rows(), c.after) << c.name;
}

// Counted from the centre cell, two striped candies of one direction clear three neighbouring
// lines: a centre in row 2 takes rows 1 to 3, and a centre in row 0 only rows 0 and 1. A
// horizontal with a vertical one clears one row and one column. Two wrapped candies reach two
// cells each way, so at the corner columns 0 to 2 and rows 0 to 2 remain of the block. Wrapped
// with striped clears three rows and three columns.
INSTANTIATE_TEST_SUITE_P(
    Areas, ComboAreaTest,
    ::testing::Values(
        // The touched piece moved down: the rows are centred on its new row, not the other's.
        AreaCase{"two horizontal striped",
                 {"B G B G", "G R- G B", "B R- G B", "G B G B", "B G B G"},
                 1,
                 1,
                 1,
                 2,
                 {"B G B G", ". . . .", ". . . .", ". . . .", "B G B G"}},
        AreaCase{"two vertical striped",
                 {"B G B G B", "G B R| R| G", "B G B G B", "G B G B G"},
                 3,
                 1,
                 2,
                 1,
                 {"B . . . B", "G . . . G", "B . . . B", "G . . . G"}},
        AreaCase{"horizontal and vertical striped",
                 {"B G B G B", "G B R| B G", "B G R- G B", "G B G B G"},
                 2,
                 1,
                 2,
                 2,
                 {"B G . G B", "G B . B G", ". . . . .", "G B . B G"}},
        AreaCase{"two striped at the top edge",
                 {"B R- B G", "G R- G B", "B G B G"},
                 1,
                 1,
                 1,
                 0,
                 {". . . .", ". . . .", "B G B G"}},
        // The block is cut at the corner; the blocker beside it is not harmed, and the
        // unbreakable block and the cherry inside it stay.
        AreaCase{"two wrapped at a corner",
                 {"B@ R@ G MM B G", "G B G B G B", "B CY UB G B G", "G B G B G B"},
                 1,
                 0,
                 0,
                 0,
                 {". . . MM B G", ". . . B G B", ". CY UB G B G", "G B G B G B"}},
        // The striped blue in the cross fires its own column.
        AreaCase{"wrapped with striped",
                 {"B G B G B G B", "G B G B G B G", "B| G B G B G B", "G B G B@ R- B G",
                  "B G B G B G B", "G B G B G B G", "B G B G B G B"},
                 4,
                 3,
                 3,
                 3,
                 {". G . . . G B", ". B . . . B G", ". . . . . . .", ". . . . . . .",
                  ". . . . . . .", ". B . . . B G", ". G . . . G B"}}),
    [](const auto& test) { return CaseName(test.param.name); });

TEST_F(ComboTest, TheCombinationRunsWhenTheSwapEndsUsingAMoveCentredOnTheTouchedPiece) {
    GameBoard& board = Play({"B R- G B", "G R- B G", "B G B G", "G B G B"}, REFILL);
    Drag(1, 1, 1, 0);
    EXPECT_EQ(rig.SentMoves(), std::vector<BoardMove>{BoardMove::PerformComboMove});
    // The move is already paid for while the pieces are still swapping: the limit has gone from 20
    // to 19 and no candy has been taken.
    EXPECT_EQ(board.GetCurrentLimit(), 19);
    EXPECT_EQ(CollectedCandies(), 0) << "nothing goes before the swap has ended";
    // Carries the clock past the end of the swap. Centred on the cell the touched piece came from,
    // the combination would take three rows and twelve candies, so the count of eight tells the
    // two cells apart.
    RunFor(0.17);
    // The touched piece now stands in the top row, so only the rows up to the one below go.
    EXPECT_EQ(CollectedCandies(), 8);
    EXPECT_EQ(Sounds("LineVerticalHorizontal"), 3);
}

struct NoComboCase {
    const char* name;
    std::vector<std::string> rows;
    int errors; // "Error" sounds: a refused swap plays one, an ignored drag none
    friend void PrintTo(const NoComboCase& c, std::ostream* out) { *out << c.name; }
};

class NoComboDragTest : public ComboTest, public ::testing::WithParamInterface<NoComboCase> {};

// Runs the refusal through a real drag: no move is sent, the limit keeps its 20 and the top row
// ends as it was written.
TEST_P(NoComboDragTest, ABombDraggedOntoAPieceThatIsNoCandyMakesNoMove) {
    const NoComboCase& c = GetParam();
    GameBoard& board = Play(c.rows, COLORS);
    Drag(0, 0, 1, 0);
    // Half a second lets a refused swap run and come back, so the row is read with its pieces at
    // rest.
    RunFor(0.5);
    EXPECT_TRUE(rig.SentMoves().empty()) << c.name;
    EXPECT_EQ(Sounds("Error"), c.errors) << c.name;
    EXPECT_EQ(board.GetCurrentLimit(), 20) << c.name;
    EXPECT_EQ(Row(0), c.rows[0]) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Drags, NoComboDragTest,
                         ::testing::Values(NoComboCase{"onto a cherry", {"CB CY G", "B G B"}, 1},
                                           NoComboCase{
                                               "onto a marshmallow", {"CB MM G", "B G B"}, 0}),
                         [](const auto& test) { return CaseName(test.param.name); });

} // namespace
} // namespace Tessel::Game::Common
