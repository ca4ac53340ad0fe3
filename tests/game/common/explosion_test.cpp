/*
 * Explosions are tested one call at a time on small written boards: which pieces a blast reaches,
 * what it does to blockers, elements and collectables, and what is scored, counted and heard. No
 * game time passes between a call and its checks, so cleared cells stay empty and the remaining
 * pieces keep their places. Scores are compared with values read from the game configuration, not
 * with fixed numbers.
 */
#include "game/common/game_board.h"
#include "support/play_fixture.h"

#include <gtest/gtest.h>

namespace Tessel::Game::Common {
namespace {

constexpr auto Blue = CandyColor::Blue;
constexpr auto Green = CandyColor::Green;
constexpr auto Red = CandyColor::Red;
const std::vector<CandyColor> COLORS{Blue, Green, Red};

class ExplosionTest : public Testing::PlayFixture {
protected:
    Tile* At(int x, int y) { return Board().GetTile(x, y); }
    // Needs a piece in the cell, because the result of At is dereferenced. Tests therefore read
    // the score before they explode the piece.
    int ScoreOf(int x, int y) { return Board().GetGameConfig().GetTileScore(*At(x, y)); }
};

TEST_F(ExplosionTest, ABlastChainsDepthFirstAndTakesNothingTwice) {
    // The wrapped candy's block reaches a horizontal striped candy, whose row reaches a
    // vertical striped candy: each line comes right after the piece that fires it.
    GameBoard& board = Play({"O- B G Y|", "B R@ O G", "O B G B"}, COLORS);
    std::vector<Tile*> set;
    // Only collects: the set is filled in the order of the blast while the pieces stay on the
    // board, which is why CellOf can still find their cells below.
    board.ExplodeTileRecursive(At(1, 1), set);
    std::vector<int> cells;
    for (const Tile* tile : set) {
        cells.push_back(board.CellOf(tile));
    }
    // Cells are numbered row by row, four to a row. The wrapped candy at 5 first reaches 0, whose
    // row gives 1, 2 and 3; the vertical stripe at 3 then gives 7 and 11 before the block goes on
    // with 4, 6, 8, 9 and 10. Cells 1 and 2 lie in both the row and the block but appear once.
    EXPECT_EQ(cells, (std::vector<int>{5, 0, 1, 2, 3, 7, 11, 4, 6, 8, 9, 10}));
}

TEST_F(ExplosionTest, AnUnbreakableBlockStaysUnlessItStartsTheExplosion) {
    GameBoard& board = Play({"B- R UB G", "O G O B"}, COLORS);
    board.ExplodeTile(At(0, 0), false);
    EXPECT_EQ(Row(0), ". . UB .");
    // The same block that the row passed over goes when the explosion begins with it.
    board.ExplodeTile(At(2, 0), false);
    EXPECT_EQ(Row(0), ". . . .");
}

TEST_F(ExplosionTest, APieceAlreadyTakenScoresNothingButIsStillHeard) {
    GameBoard& board = Play({"R G B", "G B R"}, COLORS);
    // The pointer is kept because the cell no longer leads to the piece after the first explosion.
    Tile* red = At(0, 0);
    const int score = ScoreOf(0, 0);
    board.ExplodeTile(red, false);
    board.ExplodeTile(red, false);
    EXPECT_EQ(board.GetLocalGameState().score, score);
    EXPECT_EQ(board.GetLocalGameState().collectedCandies.at(Red), 1);
    EXPECT_EQ(Sounds("CandyMatch"), 2);
}

TEST_F(ExplosionTest, ABlockerInTheBlastIsCountedAndScoredOnce) {
    // The marshmallow is reached before any neighbour of it explodes, so the only damage it
    // takes is the one every exploded piece applies to itself.
    const std::vector<std::string> rows{"MM G B", "R B G", "R| G B", "B R G"};
    GameBoard& board = Play(rows, COLORS);
    // Adds up the left column, which is all the vertical stripe reaches, while its four pieces
    // still exist. The second half uses the same rows, so the sum holds there too.
    const int score = ScoreOf(0, 0) + ScoreOf(0, 1) + ScoreOf(0, 2) + ScoreOf(0, 3);
    board.ExplodeTile(At(0, 2), false);
    EXPECT_EQ(board.GetLocalGameState().collectedSpecialBlocks.at(SpecialBlockType::Marshmallow),
              1);
    EXPECT_EQ(board.GetLocalGameState().collectedCandies.at(Red), 2);
    EXPECT_EQ(board.GetLocalGameState().score, score);
    EXPECT_EQ(Sounds("Marshmallow"), 1);

    // Through the bomb booster no piece is credited but the blocker still counts, once.
    GameBoard& again = Play(rows, COLORS);
    again.ExplodeTileViaBooster(At(0, 2));
    EXPECT_EQ(again.GetLocalGameState().collectedSpecialBlocks.at(SpecialBlockType::Marshmallow),
              1);
    // The booster withholds the credit for the two reds but not their points, so the score is the
    // same as before.
    EXPECT_EQ(again.GetLocalGameState().collectedCandies.at(Red), 0);
    EXPECT_EQ(again.GetLocalGameState().score, score);
    EXPECT_EQ(Row(0), ". G B");
}

TEST_F(ExplosionTest, APlainMatchBreaksTheBlockersBesideItUnlessASpecialFired) {
    GameBoard& board = Play({"R MM CH", "G B G"}, COLORS);
    // The second argument says whether a special candy has fired; with true, the blockers beside
    // the piece are spared.
    board.ExplodeTile(At(0, 0), true);
    EXPECT_EQ(Cell(1, 0), "MM") << "a special candy fired in this resolution";
    board.ExplodeTile(At(0, 1), false);
    EXPECT_EQ(Cell(1, 0), "MM") << "not a neighbour";
    // This piece lies under the marshmallow, so that breaks. The chocolate is only diagonal to it
    // and waits for the piece below its own cell.
    board.ExplodeTile(At(1, 1), false);
    EXPECT_EQ(Row(0), ". . CH");
    EXPECT_EQ(board.GetLocalGameState().collectedSpecialBlocks.at(SpecialBlockType::Marshmallow),
              1);
    EXPECT_FALSE(board.HasExplodedChocolate());
    board.ExplodeTile(At(2, 1), false);
    EXPECT_EQ(Row(0), ". . .");
    EXPECT_TRUE(board.HasExplodedChocolate());
    EXPECT_TRUE(board.GetLocalGameState().destroyedAllChocolates);
}

TEST_F(ExplosionTest, TheNonRecursiveRemovalLeavesCollectablesAndUnbreakablesAlone) {
    GameBoard& board = Play({"CY UB CH", "G B G"}, COLORS);
    board.ExplodeTileNonRecursive(At(0, 0), true);
    board.ExplodeTileNonRecursive(At(1, 0), true);
    EXPECT_EQ(Row(0), "CY UB CH");
    EXPECT_EQ(Sounds("CandyMatch"), 0);
    // Still false, because the chocolate is on the board until the next call removes it.
    EXPECT_FALSE(board.GetLocalGameState().destroyedAllChocolates);
    board.ExplodeTileNonRecursive(At(2, 0), true);
    EXPECT_EQ(Row(0), "CY UB .");
    EXPECT_TRUE(board.GetLocalGameState().destroyedAllChocolates);
    EXPECT_EQ(board.GetLocalGameState().collectedSpecialBlocks.at(SpecialBlockType::Chocolate), 1);
}

struct ElementCase {
    const char* code;  // the cell's code with its element
    std::string after; // the element left
    // The layer that was worn away, not the one left: S2 leaves S1 but is credited as Syrup2.
    ElementType credited;
    const char* sound;
};

class ElementWearTest : public ExplosionTest, public ::testing::WithParamInterface<ElementCase> {};

TEST_P(ElementWearTest, EachExplosionWearsOneLayer) {
    const ElementCase& c = GetParam();
    GameBoard& board = Play({std::string(c.code) + " G", "G B"}, COLORS);
    board.ExplodeTile(At(0, 0), false);
    EXPECT_EQ(Element(0, 0), c.after) << c.code;
    EXPECT_EQ(board.GetLocalGameState().collectedElements.at(c.credited), 1) << c.code;
    EXPECT_EQ(Sounds(c.sound), 1) << c.code;
    // The points are those of the element plus those of the candy on it. The exploded candy has
    // left its cell, so its value is read from the template of the red pool.
    EXPECT_EQ(board.GetLocalGameState().score,
              board.GetGameConfig().GetElementScore(c.credited) +
                  board.GetGameConfig().GetTileScore(
                      *board.tilePool->GetCandyPool(Red).Template().Find<Tile>()));
}

INSTANTIATE_TEST_SUITE_P(Elements, ElementWearTest,
                         ::testing::Values(ElementCase{"R/H", ".", ElementType::Honey, "Honey"},
                                           ElementCase{"R/I", ".", ElementType::Ice, "Ice"},
                                           ElementCase{"R/S1", ".", ElementType::Syrup1, "Syrup"},
                                           ElementCase{"R/S2", "S1", ElementType::Syrup2,
                                                       "Syrup"}));

TEST_F(ExplosionTest, TwoLayersOfSyrupTakeTwoExplosions) {
    GameBoard& board = Play({"R/S2 G", "G B"}, COLORS);
    board.ExplodeTile(At(0, 0), false);
    // The first explosion emptied the cell, so a new candy is needed for the second one to wear
    // the remaining layer.
    board.ReplaceCandyColored(0, 0, Red);
    board.ExplodeTile(At(0, 0), false);
    EXPECT_EQ(Element(0, 0), ".");
    EXPECT_EQ(board.GetLocalGameState().collectedElements.at(ElementType::Syrup2), 1);
    EXPECT_EQ(board.GetLocalGameState().collectedElements.at(ElementType::Syrup1), 1);
    // Both lists are indexed by cell, and index 0 is the top-left cell used here.
    EXPECT_EQ(board.GetSyrups1()[0], nullptr);
    EXPECT_EQ(board.GetSyrups2()[0], nullptr);
}

TEST_F(ExplosionTest, CollectablesAreTakenAtTheBottomOrOnAnUnbreakableBlock) {
    GameBoard& board = Play({"B G B", "G CY CY", "CY UB MM"}, COLORS);
    EXPECT_TRUE(board.CheckCollectables());
    EXPECT_EQ(Cell(0, 2), ".");
    EXPECT_EQ(Cell(1, 1), ".");
    EXPECT_EQ(Cell(2, 1), "CY") << "a cherry on a marshmallow stays";
    EXPECT_EQ(board.GetLocalGameState().collectedCollectables.at(CollectableType::Cherry), 2);
    EXPECT_EQ(Sounds("Collectable"), 2);
    // Nothing has fallen since the first call, so the last cherry still rests on the marshmallow
    // and there is nothing left to take.
    EXPECT_FALSE(board.CheckCollectables());
}

TEST_F(ExplosionTest, ChocolateSpreadsOnceIntoACandyUnlessChocolateWasDestroyed) {
    // The top-left chocolate is walled in; the other eats the candy to its left.
    const std::vector<std::string> rows{"CH MM G", "MM CY B", "B G CH"};
    GameBoard& board = Play(rows, COLORS);
    board.ExpandChocolate();
    EXPECT_EQ(Row(2), "B CH CH");
    EXPECT_EQ(Sounds("ChocolateExpand"), 1);

    GameBoard& again = Play(rows, COLORS);
    // One destroyed chocolate is enough to stop the spread: the one at the bottom right still has
    // candies to its left and above it, and both must survive.
    again.ExplodeTile(At(0, 0), false); // the walled-in chocolate
    ASSERT_TRUE(again.HasExplodedChocolate());
    again.ExpandChocolate();
    EXPECT_EQ(Row(2), "B G CH");
    EXPECT_EQ(Cell(2, 1), "B");
}

TEST_F(ExplosionTest, TheHudShowsTheLocalScoreWhileTheOpponentScores) {
    GameBoard& board = Play({"R G B", "G B R"}, COLORS);
    board.UpdateScore(70);
    // From here on, what explodes is credited to the other player, so the 70 points given before
    // stay with the local one.
    board.RecordActionPlayer(Platform::RoomPlayer{2, "other", "Other", false});
    board.ExplodeTile(At(0, 0), false);
    // The exploded red is gone, so the green beside it supplies the expected score; this holds
    // while plain candies of both colours are worth the same.
    EXPECT_EQ(board.GetOpponentGameState().score, ScoreOf(1, 0));
    EXPECT_EQ(board.GetOpponentGameState().collectedCandies.at(Red), 1);
    EXPECT_EQ(rig.Display().score, 70);
}

} // namespace
} // namespace Tessel::Game::Common
