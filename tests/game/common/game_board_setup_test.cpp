/*
 * Checks what a board looks like right after a level is laid on it: pieces, backgrounds, element
 * layers, display values and camera. The fixture sends a level and a seed through the rig, and the
 * tests read the result back as cell codes, positions or counts of live pool copies. Random cells
 * depend on the seed alone, so tests either sweep many seeds or replay the generator beside the
 * board. The camera is fitted only when the frame ends, so those tests step the engine before they
 * read it.
 */
#include "board_rig.h"
#include "core/resource_error.h"
#include "core/seeded_random.h"
#include "game/common/game_board.h"
#include "game/common/goal.h"
#include "game/common/level_tile.h"
#include "game/common/string_serializer_utils.h"
#include "snapshot.h"
#include "support/level_builder.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <random>
#include <set>

namespace Tessel::Game::Common {
namespace {

using Testing::LevelFromRows;
constexpr auto Blue = CandyColor::Blue;
constexpr auto Green = CandyColor::Green;
constexpr auto Red = CandyColor::Red;

class GameBoardSetupTest : public ::testing::Test {
protected:
    // A second call lays the new level on the same board object, so a reference from an earlier
    // call still works and shows the new layout.
    GameBoard& SetUpBoard(const Level& level, int seed = 1) {
        rig.SetLevel(level, seed);
        return rig.Board();
    }
    // The index runs row by row, x + y * width: in a board three cells wide, cell 6 is the first
    // cell of the third row.
    std::string Cell(int index) {
        return Lab::CellCode(rig.Board(), static_cast<std::size_t>(index));
    }

    Lab::BoardRig rig{TESSEL_TEST_ASSETS_DIR};
};

// `cell` is the index of the one "?" in `rows`, and `colors` is the list it may draw from.
struct ColorRuleCase {
    const char* name;
    std::vector<std::string> rows;
    std::vector<CandyColor> colors;
    int cell;
    std::string expected;
};

class ColorRuleTest : public GameBoardSetupTest,
                      public ::testing::WithParamInterface<ColorRuleCase> {};

TEST_P(ColorRuleTest, ARandomCandyAvoidsTheColourOfThePairsBeforeIt) {
    const ColorRuleCase& rule = GetParam();
    // With two colours to draw from, a board that ignored the rule would still give the expected
    // one about half the time, so one seed would prove little.
    for (int seed = 0; seed < 20; ++seed) {
        SetUpBoard(LevelFromRows(rule.rows, rule.colors), seed);
        EXPECT_EQ(Cell(rule.cell), rule.expected) << rule.name << ", seed " << seed;
    }
}

// A pair to the left or above takes its colour out of the draw, but never the last one. In "left
// and upper pair red" both pairs name red and green remains; in "only colour left" blue is all
// there is, so it is drawn despite the pair.
INSTANTIATE_TEST_SUITE_P(
    SetUp, ColorRuleTest,
    ::testing::Values(
        ColorRuleCase{"left pair blue", {"B B ?"}, {Blue, Red}, 2, "R"},
        ColorRuleCase{"only colour left", {"B B ?"}, {Blue}, 2, "B"},
        ColorRuleCase{"striped and wrapped count as candies", {"B- B@ ?"}, {Blue, Red}, 2, "R"},
        ColorRuleCase{"upper pair red", {"R . .", "R . .", "? . ."}, {Red, Green}, 6, "G"},
        ColorRuleCase{"left and upper pair red", {". . R", ". . R", "R R ?"}, {Red, Green}, 8, "G"},
        ColorRuleCase{"pair colour not available", {"P P ?"}, {Blue}, 2, "B"},
        ColorRuleCase{"pair of different colours", {"R B ?"}, {Red}, 2, "R"}),
    [](const auto& test) {
        // GoogleTest accepts no spaces in a test name, so "left pair blue" becomes
        // "left_pair_blue". The names must also stay distinct after this.
        std::string name = test.param.name;
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
        return name;
    });

TEST_F(GameBoardSetupTest, AColourListedTwiceAndRemovedOnceIsStillDrawn) {
    // {Blue, Blue, Red} after a blue pair draws from {Blue, Red}: both colours must appear.
    std::set<std::string> seen;
    // Were both blues taken out, red would be the only result on every seed and the set would hold
    // one entry.
    for (int seed = 0; seed < 40; ++seed) {
        SetUpBoard(LevelFromRows({"B B ?"}, {Blue, Blue, Red}), seed);
        seen.insert(Cell(2));
    }
    EXPECT_EQ(seen, (std::set<std::string>{"B", "R"}));
}

TEST_F(GameBoardSetupTest, EachRandomCellCostsOneDrawInCellOrder) {
    // Empty cells between the random ones keep every pair rule out of play, so the colours
    // follow the generator draw by draw.
    const std::vector<CandyColor> colors{CandyColor::Blue,   CandyColor::Green, CandyColor::Orange,
                                         CandyColor::Purple, CandyColor::Red,   CandyColor::Yellow};
    const Level level = LevelFromRows({"? . ? . ?", "B . G . P", "? . ? . ?"}, colors);
    for (int seed : {0, 7, 123456, 2147483646}) {
        SetUpBoard(level, seed);
        // A second generator with the same seed has to give the same numbers in step with the
        // board's. One extra draw during set-up, or one too few, would shift the colours after it.
        std::mt19937 reference(static_cast<std::uint32_t>(seed));
        // These are the "?" cells. The fixed candies at 5, 7 and 9 lie between them and must cost
        // no draw, so cell 10 takes the fourth number.
        for (std::size_t index : {0u, 2u, 4u, 10u, 12u, 14u}) {
            const auto expected = colors[reference() % colors.size()];
            const auto* candy = dynamic_cast<const Candy*>(rig.Board().GetTiles()[index]);
            ASSERT_NE(candy, nullptr);
            EXPECT_EQ(candy->color, expected) << "seed " << seed << ", cell " << index;
        }
    }
}

TEST_F(GameBoardSetupTest, NoRowOrColumnOfThreeRandomCandiesOnAnySeed) {
    std::vector<std::string> rows(9, "? ? ? ? ? ? ? ? ?");
    // Three colours are the fewest that always leave a choice: the pair to the left and the pair
    // above can rule out two at most.
    const Level level = LevelFromRows(rows, {Blue, Green, Red});
    for (int seed = 0; seed < 200; ++seed) {
        GameBoard& board = SetUpBoard(level, seed);
        auto color = [&](int x, int y) { return dynamic_cast<Candy*>(board.GetTile(x, y))->color; };
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 9; ++x) {
                // Looking back two cells tests each run of three once, at its last cell, and the
                // guard keeps the look-back on the board.
                if (x >= 2) {
                    EXPECT_FALSE(color(x, y) == color(x - 1, y) && color(x, y) == color(x - 2, y))
                        << "seed " << seed << " row " << y;
                }
                if (y >= 2) {
                    EXPECT_FALSE(color(x, y) == color(x, y - 1) && color(x, y) == color(x, y - 2))
                        << "seed " << seed << " column " << x;
                }
            }
        }
    }
}

TEST_F(GameBoardSetupTest, TheSameSeedGivesTheSameBoardAndAnotherSeedAnotherOne) {
    const Level level = LevelFromRows(std::vector<std::string>(9, "? ? ? ? ? ? ? ? ?"),
                                      {Blue, Green, Red, CandyColor::Yellow});
    // The cells are returned by value, because the next call overwrites the board they were read
    // from. Each call sets the level up anew, so cells(7) against cells(7) compares two separate
    // layouts.
    auto cells = [&](int seed) {
        SetUpBoard(level, seed);
        return Lab::Snapshot(rig.Board(), {}).at("cells");
    };
    EXPECT_EQ(cells(7), cells(7));
    EXPECT_NE(cells(7), cells(8));
}

TEST_F(GameBoardSetupTest, CellsArePlacedAroundTheBoardCentre) {
    GameBoard& board = SetUpBoard(
        LevelFromRows(std::vector<std::string>(9, "? ? ? ? ? ? ? ? ?"), {Blue, Green, Red}));
    EXPECT_EQ(board.GetTileW(), 1.0f);
    // Nine cells of size 1 put the middle one, index 4, on the centre, so the first cell lies 4 to
    // the left and 4 up. Rows count downwards while y in the world grows upwards.
    EXPECT_EQ(board.GetTilePositions().front(), (Core::Vector3{-4.0f, 4.0f, 0.0f}));
    EXPECT_EQ(board.GetTilePositions().back(), (Core::Vector3{4.0f, -4.0f, 0.0f}));
    for (std::size_t index = 0; index < board.GetTiles().size(); ++index) {
        EXPECT_EQ(board.GetTiles()[index]->GetNode().Position(), board.GetTilePositions()[index]);
        EXPECT_EQ(board.GetTiles()[index]->x + board.GetTiles()[index]->y * 9,
                  static_cast<int>(index));
        EXPECT_EQ(board.GetTiles()[index]->board, &board);
    }

    // The centre is moved before the next set-up, which works out the positions. For 2 x 2 cells
    // the offsets are half a cell: 1.5 + 0.5 = 2.0 for the top row and 1.5 - 0.5 = 1.0 for the
    // bottom one.
    board.boardCenter->localPosition = {0.0f, 1.5f, 0.0f};
    SetUpBoard(LevelFromRows({"? ?", "? ?"}, {Blue, Green, Red}));
    EXPECT_EQ(board.GetTilePositions()[0], (Core::Vector3{-0.5f, 2.0f, 0.0f}));
    EXPECT_EQ(board.GetTilePositions()[3], (Core::Vector3{0.5f, 1.0f, 0.0f}));
}

TEST_F(GameBoardSetupTest, ABoardWithoutPiecesKeepsTheCellSizeSoAllCellsShareOnePlace) {
    GameBoard& board = SetUpBoard(LevelFromRows({". .", ". ."}, {Blue}));
    // Cell offsets from the centre are multiples of this size, so at 0 they all vanish.
    EXPECT_EQ(board.GetTileW(), 0.0f);
    for (const Core::Vector3& position : board.GetTilePositions()) {
        EXPECT_EQ(position, board.GetTilePositions().front());
    }
}

// Children that are not live are skipped, so the result is the number of copies in use and not the
// number the pool has made.
int ActiveCopies(const Core::ObjectPool& pool) {
    int active = 0;
    for (const auto& copy : pool.GetNode().Children()) {
        active += copy->IsLiveSelf() ? 1 : 0;
    }
    return active;
}

TEST_F(GameBoardSetupTest, BackgroundsAlternateDarkAndLightAndHolesHaveNone) {
    GameBoard& board = SetUpBoard(LevelFromRows({"# ? _", ". ? ?"}, {Blue, Green, Red}));
    // Cells 1 (x + y odd), 3 and 5 are light; 2 and 4 dark; the hole at 0 has none.
    EXPECT_EQ(ActiveCopies(*board.tilePool->lightBgTilePool), 3);
    EXPECT_EQ(ActiveCopies(*board.tilePool->darkBgTilePool), 2);
    // The hole's x + y is 0, which is even, so a background laid there by mistake would come from
    // the dark pool.
    for (const auto& copy : board.tilePool->darkBgTilePool->GetNode().Children()) {
        if (copy->IsLiveSelf()) {
            EXPECT_NE(copy->Position(), board.GetTilePositions()[0]);
        }
    }
    EXPECT_EQ(Cell(0), "#");
    // "_" reads back as ".", just like the empty cell below it, and it has a background as well.
    EXPECT_EQ(Cell(2), ".");
    EXPECT_EQ(Cell(3), ".");
}

TEST_F(GameBoardSetupTest, ElementLayersHoldOneEntryPerCellAndTheirDrawOrder) {
    GameBoard& board = SetUpBoard(LevelFromRows({"./I #/H ?/S1", "?/S2 ? _"}, {Blue, Green, Red}));
    // Each layer has six entries, indexed like the tiles, with null where a cell has no such
    // element.
    ASSERT_EQ(board.GetIces().size(), 6u);
    ASSERT_EQ(board.GetHoneys().size(), 6u);
    ASSERT_EQ(board.GetSyrups1().size(), 6u);
    ASSERT_EQ(board.GetSyrups2().size(), 6u);
    EXPECT_EQ(board.GetTiles()[0], nullptr); // an empty playable cell covered by ice
    ASSERT_NE(board.GetIces()[0], nullptr);
    EXPECT_EQ(board.GetIces()[0]->sortingOrder, 1);
    EXPECT_EQ(board.GetIces()[0]->Position(), board.GetTilePositions()[0]);
    ASSERT_NE(board.GetHoneys()[1], nullptr); // a hole still receives its honey
    EXPECT_EQ(board.GetHoneys()[1]->sortingOrder, -1);
    EXPECT_NE(board.GetSyrups1()[2], nullptr);
    EXPECT_NE(board.GetSyrups2()[3], nullptr);
    // The four elements checked above must be the only ones, so a total of 4 shows that no layer
    // holds an entry the rows did not ask for.
    int layers = 0;
    for (std::size_t i = 0; i < 6; ++i) {
        layers += (board.GetHoneys()[i] != nullptr) + (board.GetIces()[i] != nullptr) +
                  (board.GetSyrups1()[i] != nullptr) + (board.GetSyrups2()[i] != nullptr);
    }
    EXPECT_EQ(layers, 4);
}

TEST_F(GameBoardSetupTest, CollectablesOnTheBoardAreNoLongerDueFromRefills) {
    Level level = LevelFromRows({"CY ? ?", "? WM ?"}, {Blue, Green, Red});
    auto goal = std::make_unique<CollectCollectableGoal>();
    goal->collectableType = CollectableType::Cherry;
    goal->amount = 3;
    level.goals.push_back(std::move(goal));
    auto reward = std::make_unique<CollectableRewardGoal>();
    reward->boosterReward = BoosterType::LollipopTemporary;
    reward->amount = 10;
    level.goals.push_back(std::move(reward));
    GameBoard& board = SetUpBoard(level);
    // The goal asks for three cherries and the CY in cell 0 is one of them, which leaves two. The
    // WM belongs to no goal and changes nothing here.
    EXPECT_EQ(board.GetEligibleCollectables(),
              (std::vector<CollectableType>{CollectableType::Cherry, CollectableType::Cherry}));
    // Setting up a level resets the booster that its reward goal pays out.
    EXPECT_EQ(rig.ResetBoosters(), (std::vector<BoosterType>{BoosterType::LollipopTemporary}));
    EXPECT_EQ(Cell(0), "CY");
    EXPECT_EQ(Cell(4), "WM");
}

TEST_F(GameBoardSetupTest, ARefillTakesAPendingCollectableWhenItsFirstDrawIsZero) {
    // The row has no "?" on purpose: set-up then draws nothing, and the refill gets the
    // generator's first number.
    Level level = LevelFromRows({". . ."}, {Blue, Green, Red});
    auto goal = std::make_unique<CollectCollectableGoal>();
    goal->collectableType = CollectableType::Watermelon;
    goal->amount = 1;
    level.goals.push_back(std::move(goal));
    level.collectableChance = 0;
    int seed = 0;
    // Looks for a seed whose first number is a multiple of 100. A chance of 0 still lets that one
    // value through, so a draw equal to the chance counts as a hit.
    while (std::mt19937(static_cast<std::uint32_t>(seed))() % 100 != 0) {
        ++seed;
    }
    GameBoard& board = SetUpBoard(level, seed);
    Tile* refill = board.CreateTile(1, 0, true);
    ASSERT_NE(dynamic_cast<Collectable*>(refill), nullptr);
    EXPECT_EQ(dynamic_cast<Collectable*>(refill)->type, CollectableType::Watermelon);
    // The goal wanted a single piece, and creating it takes it off the pending list, so later
    // refills cannot bring a second one.
    EXPECT_TRUE(board.GetEligibleCollectables().empty());

    // The same level with another seed is the counter-check: with its first draw above 0, the
    // refill is an ordinary candy although a collectable is still pending.
    SetUpBoard(level, seed + 1);
    EXPECT_NE(dynamic_cast<Candy*>(board.CreateTile(1, 0, true)), nullptr);
}

TEST_F(GameBoardSetupTest, SetUpShowsTheLevelOnTheDisplayAndTellsTheScene) {
    Level level = LevelFromRows({"? ?"}, {Blue, Green, Red});
    level.limitType = LimitType::Time;
    level.limit = 90;
    level.score1 = 100;
    level.score2 = 200;
    level.score3 = 300;
    GameBoard& board = SetUpBoard(level);
    const Lab::RecordingDisplay& display = rig.Display();
    EXPECT_EQ(display.limitType, LimitType::Time);
    EXPECT_EQ(display.limit, 90);
    EXPECT_EQ(board.GetCurrentLimit(), 90);
    // The test adds no goal, so this one comes from LevelFromRows.
    EXPECT_EQ(display.goalCount, 1);
    EXPECT_TRUE(display.myTurn);
    EXPECT_FALSE(display.turnMode);
    EXPECT_EQ(display.starScores, (std::vector<int>{100, 200, 300}));
    EXPECT_EQ(display.score, 0);
    EXPECT_EQ(rig.LevelsInstantiated(), 1);
    // There are six entries from the start although the level draws from three colours, so reading
    // a colour that was never collected finds an entry.
    EXPECT_EQ(board.GetLocalGameState().collectedCandies.size(), 6u);
}

TEST_F(GameBoardSetupTest, ANewLevelReturnsEveryPooledObjectOfTheLastLayout) {
    rig.GetEngine().SetPresentation(Core::Presentation::Shown); // effects are taken when shown
    GameBoard& board = SetUpBoard(
        LevelFromRows(std::vector<std::string>(9, "? ? ? ? ? ? ? ? ?"), {Blue, Green, Red}));
    // Leaves an effect in use, which the next set-up has to take back along with the 81 pieces and
    // their backgrounds.
    board.CreateSpawnParticles({0.0f, 0.0f, 0.0f});
    SetUpBoard(LevelFromRows({"B ."}, {Blue}));
    int activePieces = 0;
    for (Core::ObjectPool* pool : board.tilePool->candies) {
        activePieces += ActiveCopies(*pool);
    }
    // The new level has one candy and two cells, so one live piece and two backgrounds are right;
    // a higher count would mean leftovers from the 9 x 9 board.
    EXPECT_EQ(activePieces, 1);
    EXPECT_EQ(ActiveCopies(*board.fxPool->spawnParticles), 0);
    EXPECT_EQ(ActiveCopies(*board.tilePool->darkBgTilePool) +
                  ActiveCopies(*board.tilePool->lightBgTilePool),
              2);
}

TEST_F(GameBoardSetupTest, APayloadThatIsNoUsableLevelLeavesTheBoardAsItWas) {
    GameBoard& board = SetUpBoard(LevelFromRows({"B G"}, {Blue}));
    // Two cells are declared but no tiles are given. The payload must be rejected before the old
    // layout is cleared, or the board would be left half built.
    EXPECT_THROW(board.SetLevel(R"({"width":2,"height":1,"tiles":[]})", 3), Core::ResourceError);
    EXPECT_EQ(board.GetLevel().width, 2);
    EXPECT_EQ(Cell(0), "B");
    EXPECT_EQ(rig.LevelsInstantiated(), 1);
}

TEST_F(GameBoardSetupTest, GridAccessorsIgnoreCellsOutsideTheBoard) {
    GameBoard& board = SetUpBoard(LevelFromRows({"B G", "R Y"}, {Blue}));
    EXPECT_EQ(board.GetTile(-1, 0), nullptr);
    // Columns need a check of their own. In a board two wide, (2, 0) works out to index 2, a valid
    // index that belongs to cell (0, 1).
    EXPECT_EQ(board.GetTile(2, 0), nullptr);
    EXPECT_EQ(board.GetTile(0, 2), nullptr);
    Tile* kept = board.GetTile(1, 1);
    board.SetTile(nullptr, 2, 0);
    board.SetTile(nullptr, 0, -1);
    EXPECT_EQ(board.GetTile(1, 1), kept);
    board.SetTile(nullptr, 1, 1);
    EXPECT_EQ(board.GetTile(1, 1), nullptr);
}

TEST_F(GameBoardSetupTest, TheCameraFitsTheBoardWidthOrTheFreeHeightAtTheEndOfTheFrame) {
    rig.GetEngine().screen = {1080, 1920};
    rig.Display().occupiedHeight = 600.0f;
    // A 9 × 9 board is relatively wider than the 1080 × 1320 left free: it fills the width.
    SetUpBoard(LevelFromRows(std::vector<std::string>(9, "? ? ? ? ? ? ? ? ?"), {Blue, Green, Red}));
    // Read before the frame is stepped, to show that set-up alone has not fitted the camera yet.
    const float before = rig.GetEngine().mainCamera.orthographicSize;
    rig.GetEngine().Step(16'667);
    const float screen = 1080.0f / 1920.0f;
    EXPECT_NE(before, rig.GetEngine().mainCamera.orthographicSize);
    // The orthographic size is half the visible height. Here it is 1.7778 * 9 * 0.5 * 1.05 = 8.4,
    // and half the visible width is 8.4 * 0.5625 = 4.725: half of nine cells plus 5 percent.
    EXPECT_FLOAT_EQ(rig.GetEngine().mainCamera.orthographicSize, 1.0f / screen * 9 * 0.5f * 1.05f);
    // A 3 × 9 board is narrower than the free area: it fills the free height.
    SetUpBoard(LevelFromRows(std::vector<std::string>(9, "? ? ?"), {Blue, Green, Red}));
    rig.GetEngine().Step(16'667);
    // The size is about 6.873, so 13.745 units are visible in height. The free 1320 of 1920 pixels
    // show 9.45 of them, again nine cells plus 5 percent.
    EXPECT_FLOAT_EQ(rig.GetEngine().mainCamera.orthographicSize,
                    (1080.0f / 1320.0f) / screen * 9 * 0.5f * 1.05f);
}

TEST_F(GameBoardSetupTest, ARefitAfterTheScreenChangesFitsTheCameraToTheNewScreenAtOnce) {
    rig.GetEngine().screen = {1080, 1920};
    rig.Display().occupiedHeight = 600.0f;
    GameBoard& board = SetUpBoard(
        LevelFromRows(std::vector<std::string>(9, "? ? ? ? ? ? ? ? ?"), {Blue, Green, Red}));
    // Lets the fit from set-up happen first, so that the sizes below can only come from
    // RefitCamera.
    rig.GetEngine().Step(16'667);
    const struct {
        Core::Screen screen;
        float expected;
    } cases[] = {
        // Turned to landscape, 1920 × 480 is left free, relatively wider than the board: the
        // board fills the free height.
        {{1920, 1080}, (1920.0f / 480.0f) / (1920.0f / 1080.0f) * 9 * 0.5f * 1.05f},
        // A narrow screen leaves 720 × 1000, narrower than the board: it fills the width.
        {{720, 1600}, 1.0f / (720.0f / 1600.0f) * 9 * 0.5f * 1.05f},
    };
    for (const auto& [screen, expected] : cases) {
        // Only the screen changes. The 600 occupied pixels stay, which leaves 1080 - 600 = 480 in
        // landscape and 1600 - 600 = 1000 on the narrow screen. No frame is stepped, so
        // RefitCamera must act by itself.
        rig.GetEngine().screen = screen;
        board.RefitCamera();
        EXPECT_FLOAT_EQ(rig.GetEngine().mainCamera.orthographicSize, expected)
            << screen.width << " x " << screen.height;
    }
}

TEST_F(GameBoardSetupTest, EveryBoardFitsBetweenTheTopBarAndTheBottomBarOfATallScreen) {
    // The game's bars at its reference width: a top bar of 440 pixels and a bottom one of 200,
    // on a 9:16 and a 9:19.5 screen.
    rig.Display().occupiedHeight = 640.0f;
    // The occupied height is both bars together and this is the top one's share, which leaves 200
    // for the bottom. The sum limits the size of the board, while the split decides how far it
    // sits from the middle of the screen.
    rig.Display().occupiedTopHeight = 440.0f;
    const std::vector<std::vector<std::string>> boards{
        std::vector<std::string>(9, "? ? ? ? ? ? ? ? ?"),
        std::vector<std::string>(9, "? ? ? ? ? ? ? ?"),
        std::vector<std::string>(7, "? ? ? ? ? ? ?"),
        std::vector<std::string>(9, "? ? ? ? ?"),
    };
    for (const Core::Screen screen : {Core::Screen{1080, 1920}, Core::Screen{1080, 2340}}) {
        for (const std::vector<std::string>& rows : boards) {
            rig.GetEngine().screen = screen;
            GameBoard& board = SetUpBoard(LevelFromRows(rows, {Blue, Green, Red}));
            rig.GetEngine().Step(16'667);
            const Core::Camera& camera = rig.GetEngine().mainCamera;
            const float height = static_cast<float>(screen.height);
            // The screen's height covers twice the orthographic size. With a size of 8.4 on 1920
            // pixels, one unit is about 114 pixels.
            const float pixelsPerUnit = height / (2.0f * camera.orthographicSize);
            // Each cell's edges, in pixels from the bottom of the screen.
            float lowest = height;
            float highest = 0.0f;
            for (const Core::Vector3& position : board.GetTilePositions()) {
                // The camera's own y falls on the middle of the screen. A position is the centre
                // of its cell, so half a cell is added on each side to reach the edges.
                const float y = (position.y - camera.position.y) * pixelsPerUnit + height / 2.0f;
                lowest = std::min(lowest, y - board.GetTileH() / 2.0f * pixelsPerUnit);
                highest = std::max(highest, y + board.GetTileH() / 2.0f * pixelsPerUnit);
            }
            EXPECT_GE(lowest, 200.0f) << rows.size() << " rows on " << screen.height;
            EXPECT_LE(highest, height - 440.0f) << rows.size() << " rows on " << screen.height;
            // In the middle of the room left: as far from one bar as from the other.
            EXPECT_NEAR(lowest - 200.0f, height - 440.0f - highest, 1.0f);
        }
    }
}

TEST_F(GameBoardSetupTest, ABoardWithoutPiecesLeavesTheCameraAsItIs) {
    // A value set by hand, which a fit at the end of the frame would replace.
    rig.GetEngine().mainCamera.orthographicSize = 7.0f;
    SetUpBoard(LevelFromRows({". .", ". ."}, {Blue}));
    rig.GetEngine().Step(16'667);
    EXPECT_EQ(rig.GetEngine().mainCamera.orthographicSize, 7.0f);
}

TEST_F(GameBoardSetupTest, PointsGoToTheTallyOfTheLastPlayerToAct) {
    GameBoard& board = SetUpBoard(LevelFromRows({"B G"}, {Blue}));
    // With no player on record the points go to the opponent's tally, and the display is left
    // alone.
    board.RecordActionPlayer(
        std::nullopt); // a client that is not the master, before the first move
    board.UpdateScore(50);
    EXPECT_EQ(board.GetOpponentGameState().score, 50);
    EXPECT_EQ(rig.Display().score, 0); // the display shows the local score
    board.RecordActionPlayer(Platform::RoomPlayer{1, "local", "Player", true});
    board.UpdateScore(30);
    // 30 and not 80: the 50 points from before stay with the opponent.
    EXPECT_EQ(board.GetLocalGameState().score, 30);
    EXPECT_EQ(rig.Display().score, 30);
    EXPECT_EQ(rig.Display().progress, 30);
}

TEST_F(GameBoardSetupTest, CreationOperationsPlaceTheirPiecesWhereTheCallerAsks) {
    rig.GetEngine().SetPresentation(Core::Presentation::Shown); // effects are taken when shown
    GameBoard& board = SetUpBoard(LevelFromRows({". .", ". ."}, {Blue, Green}));
    Tile* wand = board.ReplaceCandyColored(1, 0, Red);
    EXPECT_EQ(board.GetTile(1, 0), wand);
    EXPECT_EQ(Cell(1), "R");
    EXPECT_EQ(wand->GetNode().Position(), board.GetTilePositions()[1]);
    Tile* chocolate = board.CreateChocolate(0, 1);
    EXPECT_EQ(Cell(2), "CH");
    EXPECT_EQ(chocolate->x, 0);
    EXPECT_EQ(chocolate->y, 1);
    // One effect for the replaced candy and one for the chocolate.
    EXPECT_EQ(ActiveCopies(*board.fxPool->spawnParticles), 2);
    // Unlike the two calls above, this one leaves the grid untouched, so the caller has to store
    // the piece if it is to be on the board.
    Tile* loose = board.CreateTileColored(0, 0, Green);
    EXPECT_EQ(board.GetTile(0, 0), nullptr); // made, not stored
    EXPECT_EQ(loose->board, &board);
    EXPECT_TRUE(GameBoard::IsNormalCandy(loose));
    EXPECT_FALSE(GameBoard::IsSpecialCandy(loose));
}

} // namespace
} // namespace Tessel::Game::Common
