/*
 * Checks how pieces fall and how empty cells are refilled. The tests take pieces out by hand and
 * start gravity, either as the single step ApplyGravityInternal or as the full sequence that also
 * locks input. The grid shows the new layout at once, while the pieces reach their places only
 * after FALL_TIME, so some checks come before RunFor and others after it.
 */
#include "core/object_pool.h"
#include "game/common/game_board.h"
#include "support/play_fixture.h"

#include <gtest/gtest.h>

namespace Tessel::Game::Common {
namespace {

// Refills draw from these colours. Apart from the swap test, the rows use none of them, so a new
// piece cannot complete a line with the old ones.
const std::vector<CandyColor> COLORS{CandyColor::Orange, CandyColor::Purple, CandyColor::Yellow};

class GravityTest : public Testing::PlayFixture {
protected:
    // Empties cells without any of the explosion's side effects.
    void Clear(std::initializer_list<std::pair<int, int>> cells) {
        // Each cell must hold a pooled piece, as nothing here checks for null. The piece goes back
        // to its pool as well as out of the grid; otherwise it would stay live with no cell.
        for (const auto& [x, y] : cells) {
            Tile* tile = Board().GetTile(x, y);
            tile->GetNode().Find<Core::PooledObject>()->pool->ReturnObject(tile->GetNode());
            Board().SetTile(nullptr, x, y);
        }
    }
    float CellY(int x, int y) {
        return Board().GetTilePositions()[static_cast<std::size_t>(Index(x, y))].y;
    }
};

TEST_F(GravityTest, NewPiecesDropInFromAsManyCellsAboveAsTheColumnLacks) {
    GameBoard& board = Play({"R G", "G R", "R G", "B B"}, COLORS);
    Clear({{0, 0}, {0, 1}, {0, 2}});
    board.ApplyGravityInternal();
    for (int y = 0; y < 3; ++y) {
        const Core::Node& node = board.GetTile(0, y)->GetNode();
        // Each new piece starts three cells above its own place: row 0 three cells over the top
        // row, row 2 one cell over it. All three therefore fall the same distance.
        EXPECT_FLOAT_EQ(node.Position().y,
                        CellY(0, 0) + static_cast<float>(3 - y) * board.GetTileH())
            << "row " << y;
        EXPECT_EQ(node.maskInteraction, Core::MaskInteraction::VisibleInside);
    }
    RunFor(GameBoard::FALL_TIME);
    for (int y = 0; y < 3; ++y) {
        const Core::Node& node = board.GetTile(0, y)->GetNode();
        EXPECT_FLOAT_EQ(node.Position().y, CellY(0, y));
        EXPECT_EQ(node.maskInteraction, Core::MaskInteraction::None);
        EXPECT_EQ(node.Find<Core::Animator>()->LastTrigger(), "Falling");
    }
    EXPECT_EQ(Sounds("CandyFalling"), 0) << "new pieces play no sound";
}

TEST_F(GravityTest, APieceFallsPastAHoleAndKeepsItsRowUntilItLands) {
    GameBoard& board = Play({"R G", "# B", "G R", "B G"}, COLORS);
    Clear({{0, 2}, {0, 3}});
    Tile* red = board.GetTile(0, 0);
    board.ApplyGravityInternal();
    EXPECT_EQ(board.GetTile(0, 3), red) << "the lowest empty cell wins";
    EXPECT_EQ(board.GetTile(0, 1), nullptr) << "the hole stays empty";
    // The grid already has the piece in row 3, but its own y changes only on landing. Code that
    // runs during a fall cannot take a piece's y for its cell.
    EXPECT_EQ(red->y, 0);
    RunFor(GameBoard::FALL_TIME);
    EXPECT_EQ(red->y, 3);
    EXPECT_EQ(Sounds("CandyFalling"), 1);
}

TEST_F(GravityTest, ABlockerHoldsUpWhatIsAboveItAndNothingDropsInBelowIt) {
    GameBoard& board = Play({"R G", "MM B", "G R", "B G", "R B"}, COLORS);
    Clear({{0, 0}, {0, 3}, {0, 4}});
    board.ApplyGravityInternal();
    EXPECT_EQ(Cell(0, 1), "MM");
    // The grid is up to date without any time passing: the green went from row 2 to row 4, and
    // rows 2 and 3 stay empty because the blocker shuts them off from refills.
    EXPECT_EQ(Cell(0, 4), "G") << "the green under the marshmallow fell";
    EXPECT_EQ(Cell(0, 2), ".");
    EXPECT_EQ(Cell(0, 3), ".");
    EXPECT_NE(Cell(0, 0), ".") << "the cell above the marshmallow is refilled";
}

TEST_F(GravityTest, APieceTakenBackByItsPoolMidFallNeverMovesAgain) {
    GameBoard& board = Play({"R G", "G B", "B G"}, COLORS);
    Clear({{0, 2}});
    Tile* falling = board.GetTile(0, 1);
    board.ApplyGravityInternal();
    // The pool takes the piece back and hands it out again before its fall would end.
    Core::ObjectPool& pool = *falling->GetNode().Find<Core::PooledObject>()->pool;
    pool.ReturnObject(falling->GetNode());
    Tile* reused = TileOf(&pool.GetObject());
    // The test depends on getting the same object back; with another one, a leftover fall could
    // not show.
    ASSERT_EQ(reused, falling);
    // Stands for the piece's new place. If the old fall were still running, its landing would set
    // y to 2.
    reused->x = 1;
    reused->y = 0;
    RunFor(GameBoard::FALL_TIME);
    EXPECT_EQ(reused->y, 0);
}

TEST_F(GravityTest, APieceSwappedWhileItFallsNamesTheCellItEndsIn) {
    // No line stands through the cells the orange falls and is swapped into.
    GameBoard& board = Play({"R G B", "O B R", "B Y P"}, COLORS);
    Clear({{0, 2}});
    Tile* falling = board.GetTile(0, 1);
    board.ApplyGravityInternal();
    ASSERT_EQ(board.GetTile(0, 2), falling);
    // A move arrives before the fall ends and takes the piece one cell right.
    board.PerformNormalMove(Index(0, 2), Index(1, 2), rig.Room().LocalPlayer());
    RunFor(GameBoard::FALL_TIME);
    // The cell is looked up and not fixed in advance. What matters is that the landing leaves x
    // and y in agreement with the grid, whichever cell the piece ends in.
    const int cell = board.CellOf(falling);
    ASSERT_GE(cell, 0);
    EXPECT_EQ(falling->x + falling->y * Width(), cell);
}

TEST_F(GravityTest, TheSettleSequenceLocksInputUntilACheckFindsTheBoardQuiet) {
    GameBoard& board = Play({"R G B", "G B R", "R G B"}, COLORS);
    // The green above drops into the middle. That makes G G R in the row and two greens in the
    // column, so neither becomes a line of three.
    Clear({{1, 1}});
    board.Sequences().Start(board.ApplyGravityAsync(0.0));
    EXPECT_TRUE(board.IsInputLocked());
    EXPECT_TRUE(board.IsResolving());
    // Stops 0.01 before the check is due; the 0.02 further down then passes it. The count taken in
    // between shows that exactly one end-of-game check follows.
    RunFor(GameBoard::FALL_TIME + GameBoard::CHECK_DELAY - 0.01);
    EXPECT_TRUE(board.IsInputLocked());
    const int checks = rig.EndGameChecks();
    RunFor(0.02);
    // The refill's colours are none of the board's, so no cascade follows.
    EXPECT_FALSE(board.IsInputLocked());
    EXPECT_FALSE(board.IsResolving());
    EXPECT_EQ(rig.EndGameChecks(), checks + 1);
    EXPECT_TRUE(board.IsHintRunning());
}

} // namespace
} // namespace Tessel::Game::Common
