// Levels that show the blockers, the collectables and a board without moves (levels of the tests'
// own, so that the game's levels can change without changing them), and the game's own duel level
// with its reward goals, played through the level scene as a player would.
#include "core/resources.h"
#include "game/common/file_utils.h"
#include "game/common/string_serializer_utils.h"
#include "play_session.h"
#include "replay.h"
#include "snapshot.h"
#include "support/test_levels.h"

#include <gtest/gtest.h>
#include <random>

namespace Tessel::Lab {
namespace {

using namespace Game::Common;

// The number picks the file, so 11 loads "Levels/11" from the test assets.
Level Shipped(int number) {
    const Core::Resources resources(TESSEL_TEST_ASSETS_DIR);
    return FileUtils::LoadJsonFile<Level>(StringSerializerUtils::SharedSerializer(), resources,
                                          "Levels/" + std::to_string(number));
}

int Count(const GameBoard& board, std::string_view code) {
    int count = 0;
    for (std::size_t index = 0; index < board.GetTiles().size(); ++index) {
        count += CellCode(board, index) == code ? 1 : 0;
    }
    return count;
}

class ShippedLevelsTest : public ::testing::Test {
protected:
    void Begin(Level level, int seed, bool duel = false) {
        LevelPreset preset{std::move(level), seed};
        session = duel ? PlaySession::Duel(TESSEL_TEST_ASSETS_DIR, std::move(preset))
                       : PlaySession::Offline(TESSEL_TEST_ASSETS_DIR, std::move(preset));
        replayer.emplace(*session);
        ASSERT_TRUE(session->Start());
    }
    GameBoard& Board() { return *session->A().Board(); }
    bool Playing() { return !session->A().Scene()->gameFinished; }
    // One of the owner's possible swaps that the input accepts (no blocker, no ice), drawn from
    // `random`.
    ReplayOutcome RandomSwap(std::mt19937& random) {
        GameBoard& board = *session->Owner().Board();
        std::vector<Swap> usable;
        for (const Swap& swap : board.PossibleSwaps()) {
            auto free = [&](const Tile* tile) {
                return !IsKind(tile, TileKind::SpecialBlock) &&
                       ElementCode(board, static_cast<std::size_t>(board.CellOf(tile))) != "I";
            };
            if (free(swap.tileA) && free(swap.tileB)) {
                usable.push_back(swap);
            }
        }
        if (usable.empty()) {
            return {"no usable swap", {}};
        }
        const Swap swap = usable[random() % usable.size()];
        return replayer->Run(
            {ReplayCommand::Kind::Swap, board.CellOf(swap.tileA), board.CellOf(swap.tileB), 0.0});
    }

    std::unique_ptr<PlaySession> session;
    std::optional<Replayer> replayer;
};

TEST_F(ShippedLevelsTest, ChocolateSpreadsOncePerMoveUnlessAMoveBrokeSomeByItsMatches) {
    Begin(Testing::LoadTestLevel(Testing::SPREADING_CHOCOLATE), 2);
    std::mt19937 random(11);
    int spreads = 0;
    int stopped = 0;
    for (int move = 0; move < 25 && Playing(); ++move) {
        const int before = Count(Board(), "CH");
        const int destroyedBefore = CountOf(Board().GetLocalGameState().collectedSpecialBlocks,
                                            SpecialBlockType::Chocolate);
        const int brokenBefore = session->A().Sounds().Count("Chocolate");
        ASSERT_EQ(RandomSwap(random).result, "move");
        const int destroyed = CountOf(Board().GetLocalGameState().collectedSpecialBlocks,
                                      SpecialBlockType::Chocolate) -
                              destroyedBefore;
        const bool broken = session->A().Sounds().Count("Chocolate") > brokenBefore;
        const int left = before - destroyed;
        const int expected = left > 0 && !broken ? left + 1 : left;
        EXPECT_EQ(Count(Board(), "CH"), expected) << "move " << move;
        spreads += expected > left ? 1 : 0;
        stopped += broken ? 1 : 0;
    }
    EXPECT_GT(spreads, 0);
    EXPECT_GT(stopped, 0) << "no move broke a chocolate by its matches";
}

TEST_F(ShippedLevelsTest, CollectablesLeaveAtTheBottomOrOnAnUnbreakableBlock) {
    Begin(Testing::LoadTestLevel(Testing::COLLECTABLES), 4);
    std::mt19937 random(12);
    // A cherry and a watermelon start on unbreakable blocks of the bottom row, a cherry on a
    // marshmallow: the first still board takes the first two only.
    ASSERT_EQ(RandomSwap(random).result, "move");
    const auto& collected = Board().GetLocalGameState().collectedCollectables;
    EXPECT_GE(CountOf(collected, CollectableType::Cherry), 1);
    EXPECT_GE(CountOf(collected, CollectableType::Watermelon), 1);
    if (CellCode(Board(), static_cast<std::size_t>(Board().IndexOf(4, 7))) == "MM") {
        EXPECT_EQ(CellCode(Board(), static_cast<std::size_t>(Board().IndexOf(4, 6))), "CY");
    }
    for (int move = 0; move < 30 && Playing(); ++move) {
        ASSERT_EQ(RandomSwap(random).result, "move");
        // What stands lowest in a column, past empty cells and unbreakable blocks, is never a
        // collectable once the board is still.
        const GameBoard& board = Board();
        for (int x = 0; x < board.GetLevel().width; ++x) {
            for (int y = board.GetLevel().height - 1; y >= 0; --y) {
                const std::string code =
                    CellCode(board, static_cast<std::size_t>(board.IndexOf(x, y)));
                if (code == "." || code == "#" || code == "UB") {
                    continue;
                }
                EXPECT_TRUE(code != "CY" && code != "WM") << "column " << x << ", move " << move;
                break;
            }
        }
    }
}

TEST_F(ShippedLevelsTest, TheStalemateLevelReshufflesUntilAMoveExists) {
    Begin(Testing::LoadTestLevel(Testing::STALEMATE), 6);
    EXPECT_TRUE(Board().PossibleSwaps().empty());
    const std::string before = CellCode(Board(), 0) + CellCode(Board(), 1) + CellCode(Board(), 2);
    replayer->Run({ReplayCommand::Kind::Wait, 0, 0, 5.1});
    EXPECT_FALSE(Board().PossibleSwaps().empty());
    EXPECT_NE(CellCode(Board(), 0) + CellCode(Board(), 1) + CellCode(Board(), 2), before);
}

TEST_F(ShippedLevelsTest, AfterTheReshuffleTheReplayAnswersOnceTheBoardTakesTheNextSwap) {
    Begin(Testing::LoadTestLevel(Testing::STALEMATE), 6);
    ASSERT_TRUE(Board().PossibleSwaps().empty());
    // The command's settling waits for the reshuffle and for its notice to close: the board
    // takes the next swap at once, without a wait in between.
    ASSERT_EQ(replayer->Run({ReplayCommand::Kind::Wait, 0, 0, 0.0}).result, "ok");
    EXPECT_FALSE(session->A().Scene()->HasOpenPopup());
    std::mt19937 random(13);
    EXPECT_EQ(RandomSwap(random).result, "move");
}

TEST_F(ShippedLevelsTest, TheReplayAnswersAtTheFirstMomentTheBoardTakesInputAgain) {
    Begin(Testing::LoadTestLevel(Testing::TIMED_CHOCOLATE), 5); // a level of 90 seconds
    const Core::Microseconds start = session->Now();
    // Cell 40 is a hole: a drag from it is ignored, and no game time passes.
    EXPECT_EQ(replayer->Run({ReplayCommand::Kind::Swap, 40, 41, 0.0}).result, "ignored");
    EXPECT_EQ(session->Now(), start);
    // A refused swap is its animation there and back, and nothing more, however many swaps
    // come before: the replay's own touches take no time.
    std::mt19937 random(3);
    for (int swap = 0; swap < 8; ++swap) {
        const int cell = static_cast<int>(random() % 8) * 9 + static_cast<int>(random() % 9);
        const Core::Microseconds before = session->Now();
        const ReplayOutcome outcome =
            replayer->Run({ReplayCommand::Kind::Swap, cell, cell + 9, 0.0});
        if (outcome.result == "refused") {
            EXPECT_EQ(session->Now() - before,
                      Core::SecondsToMicroseconds(2 * GameBoard::SWAP_TIME))
                << "swap " << cell;
        }
    }
}

TEST_F(ShippedLevelsTest, WaitsBeyondAnyLevelStopTheClockRatherThanOverflowIt) {
    Begin(Shipped(1), 7);
    Core::Microseconds before = session->Now();
    // Each wait is a hundred years of game time at most; three thousand of them would run past
    // the clock's range.
    for (int wait = 0; wait < 4000; ++wait) {
        ASSERT_EQ(replayer->Run({ReplayCommand::Kind::Wait, 0, 0, 1e308}).result, "ok");
        ASSERT_GE(session->Now(), before) << "wait " << wait;
        before = session->Now();
    }
    EXPECT_EQ(session->Now(), Settling::CLOCK_LIMIT);
}

TEST_F(ShippedLevelsTest, TheDuelLevelPaysItsRewardsAndStaysInStepThroughThefts) {
    Begin(Shipped(1337), 8, true);
    PlayClient& a = session->A();
    std::mt19937 random(13);
    // A steals twice, B swaps in between: ten stolen pears pay A's thief reward at once.
    ASSERT_EQ(replayer->Run({ReplayCommand::Kind::Thief}).result, "applied");
    ASSERT_EQ(RandomSwap(random).result, "move");
    ASSERT_EQ(&session->Owner(), &a);
    ASSERT_EQ(replayer->Run({ReplayCommand::Kind::Thief}).result, "applied");
    EXPECT_GE(CountOf(a.Board()->GetLocalGameState().candiesUsed, CandyColor::Green), 10);
    EXPECT_TRUE(InSync(*a.Board(), *session->B()->Board()));
    for (int step = 0; step < 60 && Playing(); ++step) {
        const auto pick = random() % 4;
        const ReplayOutcome outcome =
            pick == 0 ? replayer->Run({ReplayCommand::Kind::Booster,
                                       static_cast<int>(random() % Board().GetTiles().size()), 0,
                                       0.0, BoosterType::MagicWand})
                      : RandomSwap(random);
        ASSERT_NE(outcome.result, "stuck") << "step " << step;
        ASSERT_TRUE(InSync(*a.Board(), *session->B()->Board())) << "step " << step;
    }
}

} // namespace
} // namespace Tessel::Lab
