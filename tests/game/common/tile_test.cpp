/*
 * Builds small boards from rows of text tokens and checks what single pieces do when they explode,
 * are tallied, are scored or go back to their pool. Most tests follow one path: SetUpBoard loads
 * the rows, Explode fills the shared blast vector with the tiles reached, and ShowExplosionFx then
 * takes effect copies from the board's pools and plays a sound. The copies are counted in the
 * pools' nodes and the sounds are read from a recorder. Tiles are addressed as column, then row,
 * both from zero.
 */
#include "board_rig.h"
#include "game/common/game_board.h"
#include "game/common/tile.h"
#include "support/level_builder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Tessel::Game::Common {
namespace {

class RecordingSounds final : public Core::SoundPlayer {
public:
    void PlaySound(std::string_view clip) override { played.emplace_back(clip); }
    std::vector<std::string> played;
};

// Counts the pool's copies in use by walking the children of its node and adding those whose own
// live flag is set, so copies waiting in the pool are left out.
int ActiveCopies(const Core::ObjectPool& pool) {
    int active = 0;
    for (const auto& copy : pool.GetNode().Children()) {
        active += copy->IsLiveSelf() ? 1 : 0;
    }
    return active;
}

class TileTest : public ::testing::Test {
protected:
    GameBoard& SetUpBoard(const std::vector<std::string>& rows) {
        // The effects are what these tests look at: shown, as a front end shows them.
        rig.GetEngine().SetPresentation(Core::Presentation::Shown);
        // The recorder replaces the engine's player before the level is loaded, and the tests
        // compare the whole list of clips, so one unexpected sound fails them.
        rig.GetEngine().SetSoundPlayer(&sounds);
        rig.SetLevel(Testing::LevelFromRows(rows, {CandyColor::Blue, CandyColor::Green}), 1);
        return rig.Board();
    }

    Lab::BoardRig rig{TESSEL_TEST_ASSETS_DIR};
    RecordingSounds sounds;
    std::vector<Tile*> blast;
};

TEST_F(TileTest, AStripedCandyReachesItsWholeLineAndShowsItsEffectOnEveryPiece) {
    GameBoard& board = SetUpBoard({"B . G R- B G . B G", "G B G B G B G B G"});
    auto* striped = dynamic_cast<StripedCandy*>(board.GetTile(3, 0));
    ASSERT_NE(striped, nullptr);
    striped->Explode(blast);
    // The blast keeps one slot per column, so index equals x: nine slots, with nullptr for the two
    // holes at x = 1 and x = 6. The cache leaves the holes out and holds 7, which is also the
    // number of stripe effects expected below. The red effect appears once, for the striped candy
    // itself.
    ASSERT_EQ(blast.size(), 9u);
    EXPECT_EQ(std::count(blast.begin(), blast.end(), nullptr), 2);
    EXPECT_EQ(blast[3], striped);
    EXPECT_EQ(blast[8], board.GetTile(8, 0));
    EXPECT_EQ(striped->cachedTiles.size(), 7u);
    striped->ShowExplosionFx(*board.fxPool);
    EXPECT_EQ(ActiveCopies(*board.fxPool->horizontalStripedCandyExplosion), 7);
    EXPECT_EQ(ActiveCopies(*board.fxPool->redCandyExplosion), 1);
    EXPECT_EQ(sounds.played, (std::vector<std::string>{"LineVerticalHorizontal"}));
}

TEST_F(TileTest, UnseenEffectsTakeNoCopies) {
    GameBoard& board = SetUpBoard({"B . G R- B G . B G", "G B G B G B G B G"});
    // This has to follow SetUpBoard, which switches the presentation to Shown. Hidden stops the
    // copies being taken, but the sound is still expected.
    rig.GetEngine().SetPresentation(Core::Presentation::Hidden);
    auto* striped = dynamic_cast<StripedCandy*>(board.GetTile(3, 0));
    ASSERT_NE(striped, nullptr);
    striped->Explode(blast);
    striped->ShowExplosionFx(*board.fxPool);
    EXPECT_EQ(ActiveCopies(*board.fxPool->horizontalStripedCandyExplosion), 0);
    EXPECT_EQ(ActiveCopies(*board.fxPool->redCandyExplosion), 0);
    EXPECT_EQ(sounds.played, (std::vector<std::string>{"LineVerticalHorizontal"}));
}

TEST_F(TileTest, AVerticalStripedCandyReachesItsColumnTopToBottom) {
    GameBoard& board = SetUpBoard({"B G", "G| B", "B G"});
    board.GetTile(0, 1)->Explode(blast);
    // The order matters in this comparison: the column is listed from row 0 down, with the
    // exploding candy in its own place in the middle and not at the front.
    EXPECT_EQ(blast,
              (std::vector<Tile*>{board.GetTile(0, 0), board.GetTile(0, 1), board.GetTile(0, 2)}));
}

TEST_F(TileTest, AWrappedCandyInTheCornerReachesItsBlockWithTheCellsOutsideEmpty) {
    GameBoard& board = SetUpBoard({"R@ B G", "G B G", "B G B"});
    Tile* wrapped = board.GetTile(0, 0);
    wrapped->Explode(blast);
    // The block is read row by row from the upper left, so a neighbour at offset (dx, dy) sits at
    // (dy + 1) * 3 + (dx + 1). The candy itself is at 4, its right neighbour (1, 0) at 5 and the
    // diagonal (1, 1) at 8. From the corner, slots 0 to 3 and 6 fall outside the board and stay
    // nullptr.
    EXPECT_EQ(blast,
              (std::vector<Tile*>{nullptr, nullptr, nullptr, nullptr, wrapped, board.GetTile(1, 0),
                                  nullptr, board.GetTile(0, 1), board.GetTile(1, 1)}));
    wrapped->ShowExplosionFx(*board.fxPool);
    // One effect serves the whole block, unlike the striped candy, which takes one for each piece
    // in its line.
    EXPECT_EQ(ActiveCopies(*board.fxPool->wrappedCandyExplosion), 1);
    EXPECT_EQ(sounds.played, (std::vector<std::string>{"CandyWrap"}));
}

TEST_F(TileTest, EachPieceCreditsItsOwnKindToTheTally) {
    GameBoard& board = SetUpBoard({"R G- CB MM UB CY"});
    // The state is a copy, so the updates below add to this local tally and leave the board's own
    // state as it was.
    GameState state = board.GetLocalGameState(); // a fresh tally
    for (int x = 0; x < 6; ++x) {
        board.GetTile(x, 0)->UpdateGameState(state);
    }
    EXPECT_EQ(state.collectedCandies.at(CandyColor::Red), 1);
    EXPECT_EQ(state.collectedCandies.at(CandyColor::Green), 1);
    EXPECT_EQ(state.collectedSpecialBlocks.at(SpecialBlockType::Marshmallow), 1);
    EXPECT_EQ(state.collectedSpecialBlocks.at(SpecialBlockType::Unbreakable), 1);
    // The cherry's entry has to exist for at() to find it, yet it stays at zero: UpdateGameState
    // on a collectable does not count it as collected.
    EXPECT_EQ(state.collectedCollectables.at(CollectableType::Cherry), 0);
    int candies = 0;
    for (const auto& [color, count] : state.collectedCandies) {
        candies += count;
    }
    EXPECT_EQ(candies, 2); // the colour bomb credits nothing
}

TEST_F(TileTest, BombsBlocksAndCollectablesExplodeAsTheirKindSays) {
    GameBoard& board = SetUpBoard({"CB MM UB CY CH"});
    Tile* bomb = board.GetTile(0, 0);
    bomb->Explode(blast);
    EXPECT_EQ(blast, (std::vector<Tile*>{bomb}));
    bomb->ShowExplosionFx(*board.fxPool);
    EXPECT_EQ(ActiveCopies(*board.fxPool->colorBombExplosion), 1);
    for (int x = 1; x < 5; ++x) {
        // The vector is filled with three stale entries first, so finding it empty afterwards
        // proves that Explode clears what it is given and does not merely add nothing.
        blast.assign(3, nullptr);
        board.GetTile(x, 0)->Explode(blast);
        EXPECT_TRUE(blast.empty()) << "cell " << x;
        board.GetTile(x, 0)->ShowExplosionFx(*board.fxPool);
    }
    EXPECT_EQ(ActiveCopies(*board.fxPool->marshmallowExplosion), 1);
    EXPECT_EQ(ActiveCopies(*board.fxPool->chocolateExplosion), 1);
    EXPECT_EQ(ActiveCopies(*board.fxPool->collectableExplosion), 0);
    // The bomb's clip is the whole list, so the four other pieces showed their effects without a
    // sound.
    EXPECT_EQ(sounds.played, (std::vector<std::string>{"ColorBomb"}));
}

TEST_F(TileTest, OnlyAnActiveCandyStartsItsKillAnimation) {
    GameBoard& board = SetUpBoard({"R G"});
    auto* animator = board.GetTile(0, 0)->GetNode().Find<Core::Animator>();
    board.GetTile(0, 0)->Explode(blast);
    EXPECT_EQ(blast, (std::vector<Tile*>{board.GetTile(0, 0)}));
    EXPECT_EQ(animator->LastTrigger(), "Kill");

    Tile* inactive = board.GetTile(1, 0);
    inactive->GetNode().SetLive(false);
    // The count is read after the node is switched off, so a trigger fired by switching off could
    // not be mistaken for one from Explode. The inactive tile still reports itself in the blast.
    const int before = inactive->GetNode().Find<Core::Animator>()->TriggerCount();
    inactive->Explode(blast);
    EXPECT_EQ(blast, (std::vector<Tile*>{inactive}));
    EXPECT_EQ(inactive->GetNode().Find<Core::Animator>()->TriggerCount(), before);
}

TEST_F(TileTest, OnlyTheUnbreakableBlockAndCollectablesWithstandBlasts) {
    GameBoard& board = SetUpBoard({"R R- R@ CB MM CH UB CY WM"});
    std::vector<bool> destructable;
    for (int x = 0; x < 9; ++x) {
        destructable.push_back(board.GetTile(x, 0)->destructable);
    }
    // The three false entries belong to UB, CY and WM; the two blocks before them, MM and CH, can
    // be destroyed.
    EXPECT_EQ(destructable,
              (std::vector<bool>{true, true, true, true, true, true, false, false, false}));
}

TEST_F(TileTest, APieceReturnedHalfFadedComesBackWhole) {
    GameBoard& board = SetUpBoard({"R"});
    Core::Node& node = board.GetTile(0, 0)->GetNode();
    node.color = {1.0f, 0.5f, 0.5f, 0.2f};
    node.localScale = {0.3f, 0.3f, 0.3f};
    node.localRotation = 45.0f;
    Core::ObjectPool& pool = *node.Find<Core::PooledObject>()->pool;
    pool.ReturnObject(node);
    Core::Node& again = pool.GetObject();
    // The pool has to hand back the very same node, otherwise the checks below would look at a
    // fresh copy and prove nothing. Only the alpha of the colour is restored, from 0.2 to 1; the
    // red, green and blue parts keep their values.
    ASSERT_EQ(&again, &node);
    EXPECT_EQ(again.color, (Core::Color{1.0f, 0.5f, 0.5f, 1.0f}));
    EXPECT_EQ(again.localScale, (Core::Vector3{1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(again.localRotation, 0.0f);
}

TEST_F(TileTest, APieceScoresByItsKind) {
    GameBoard& board = SetUpBoard({"R R@ CB MM CY"});
    GameConfiguration config;
    config.defaultTileScore = 10;
    auto special = std::make_unique<TileScore>();
    special->type = TileScoreType::SpecialCandy;
    special->score = 60;
    auto normal = std::make_unique<TileScore>();
    normal->type = TileScoreType::NormalCandy;
    normal->score = 20;
    auto shadowed = std::make_unique<TileScore>();
    shadowed->type = TileScoreType::NormalCandy;
    shadowed->score = 99;
    config.scoreOverrides.push_back(std::move(special));
    config.scoreOverrides.push_back(std::move(normal));
    config.scoreOverrides.push_back(std::move(shadowed));
    std::vector<int> scores;
    for (int x = 0; x < 5; ++x) {
        scores.push_back(config.GetTileScore(*board.GetTile(x, 0)));
    }
    // The first override that matches wins, so R scores 20 and the later 99 is not reached. R@ and
    // CB both count as special and score 60, while MM and CY match no override and fall back to
    // the default of 10.
    EXPECT_EQ(scores, (std::vector<int>{20, 60, 60, 10, 10}));
}

} // namespace
} // namespace Tessel::Game::Common
