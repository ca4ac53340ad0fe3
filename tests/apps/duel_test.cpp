#include "core/graphic.h"
#include "core/popup.h"
#include "game/common/goal.h"
#include "game/common/stored_keys.h"
#include "game/popups/disconnected_popup.h"
#include "game/popups/lose_popup.h"
#include "game/popups/win_popup.h"
#include "game/ui/game_ui.h"
#include "play_session.h"
#include "replay.h"
#include "snapshot.h"
#include "support/level_builder.h"
#include "support/play_fixture.h"

#include <gtest/gtest.h>
#include <random>

namespace Tessel::Lab {
namespace {

using namespace Game::Common;
using Game::Scenes::GameScene;

// A level that goes on: many moves and a goal nobody reaches.
Level EndlessLevel(LimitType type = LimitType::Moves, int limit = 10'000) {
    Level level =
        Testing::LevelFromRows({"? ? ? ? ? ? ?", "? ? ? ? ? ? ?", "? ? ? ? ? ? ?", "? ? ? ? ? ? ?",
                                "? ? ? ? ? ? ?", "? ? ? ? ? ? ?", "? ? ? ? ? ? ?"},
                               {CandyColor::Blue, CandyColor::Green, CandyColor::Orange,
                                CandyColor::Purple, CandyColor::Red});
    level.id = 1337;
    level.limitType = type;
    level.limit = limit;
    level.score1 = 100;
    level.score2 = 200;
    level.score3 = 300;
    auto goal = std::make_unique<ReachScoreGoal>();
    goal->score = 100'000'000;
    level.goals.push_back(std::move(goal));
    return level;
}

class DuelTest : public ::testing::Test {
protected:
    void Begin(Level level = EndlessLevel(), int seed = 21) {
        session = PlaySession::Duel(TESSEL_TEST_ASSETS_DIR, {std::move(level), seed});
        replayer.emplace(*session);
        ASSERT_TRUE(session->Start());
    }
    PlayClient& A() { return session->A(); }
    PlayClient& B() { return *session->B(); }
    ReplayOutcome Run(ReplayCommand command) { return replayer->Run(command); }
    ReplayOutcome Wait(double seconds) { return Run({ReplayCommand::Kind::Wait, 0, 0, seconds}); }
    bool InSyncNow() { return InSync(*A().Board(), *B().Board()); }

    std::unique_ptr<PlaySession> session;
    std::optional<Replayer> replayer;
};

TEST_F(DuelTest, BothClientsStartOnTheSameBoardWithTheMasterToMove) {
    Begin();
    EXPECT_TRUE(A().Room().IsMasterClient());
    EXPECT_FALSE(B().Room().IsMasterClient());
    EXPECT_EQ(&session->Owner(), &A());
    EXPECT_TRUE(InSyncNow());
    EXPECT_EQ(B().Room().sentMessages, std::vector<std::string>{}); // only the master hands out
}

TEST_F(DuelTest, HundredsOfRandomMovesKeepBothBoardsInStepAndCreditEachSender) {
    Begin();
    std::mt19937 random(3);
    int moves = 0;
    for (int step = 0; step < 300; ++step) {
        PlayClient& owner = session->Owner();
        PlayClient& other = &owner == &A() ? B() : A();
        GameBoard& board = *owner.Board();
        ASSERT_FALSE(board.possibleSwaps.empty());
        const Swap swap = board.possibleSwaps[random() % board.possibleSwaps.size()];
        const int from = board.CellOf(swap.tileA);
        const int to = board.CellOf(swap.tileB);
        const int ownScore = board.LocalGameState.score;
        const int otherScore = other.Board()->LocalGameState.score;
        const ReplayOutcome outcome = Run({ReplayCommand::Kind::Swap, from, to, 0.0});
        ASSERT_NE(outcome.result, "stuck") << "step " << step;
        ASSERT_TRUE(InSyncNow()) << "step " << step;
        if (outcome.result == "move") {
            ++moves;
            // The move's score goes to its sender on both clients, and the turn passes.
            EXPECT_GT(board.LocalGameState.score, ownScore) << "step " << step;
            EXPECT_EQ(other.Board()->LocalGameState.score, otherScore) << "step " << step;
            EXPECT_EQ(&session->Owner(), &other) << "step " << step;
        }
    }
    EXPECT_GT(moves, 250);
}

TEST_F(DuelTest, AnUnusedTurnPassesAfterTwentySeconds) {
    Begin();
    EXPECT_EQ(&session->Owner(), &A());
    Wait(19.5);
    EXPECT_EQ(&session->Owner(), &A());
    Wait(1.0);
    EXPECT_EQ(&session->Owner(), &B());
    EXPECT_TRUE(InSyncNow());
    Wait(20.0);
    EXPECT_EQ(&session->Owner(), &A());
}

TEST_F(DuelTest, ATimeLimitedDuelShowsTheTurnsSecondsRightAfterAHandover) {
    Begin(EndlessLevel(LimitType::Time, 90));
    Wait(20.5); // the first turn runs out and the board changes hands
    ASSERT_EQ(&session->Owner(), &B());
    for (PlayClient* client : {&A(), &B()}) {
        EXPECT_EQ(client->Scene()->gameUi->limitText->GetText(), "19") << client->Name();
    }
}

TEST_F(DuelTest, ADroppedOpponentPausesBothCountdownsUntilItComesBack) {
    Begin(EndlessLevel(LimitType::Time, 90));
    session->DropB();
    Wait(0.1);
    Game::Scenes::GameScene& scene = *A().Scene();
    EXPECT_TRUE(scene.gameWaitsForReconnect);
    ASSERT_NE(dynamic_cast<Game::Popups::DisconnectedPopup*>(scene.CurrentPopup()), nullptr);
    const int turn = A().Board()->currentTurnLimit;
    const int limit = A().Board()->currentLimit;
    Wait(10.0);
    EXPECT_EQ(A().Board()->currentTurnLimit, turn);
    EXPECT_EQ(A().Board()->currentLimit, limit);

    session->RejoinB();
    Wait(2.0);
    EXPECT_FALSE(scene.gameWaitsForReconnect);
    EXPECT_FALSE(scene.HasOpenPopup());
    EXPECT_LT(A().Board()->currentTurnLimit, turn);
    EXPECT_TRUE(InSyncNow());
}

TEST_F(DuelTest, AnOpponentWhoStaysAwayLosesTheLevelForTheWaitingPlayerOnce) {
    Begin();
    const int lives = A().Store().GetInt(StoredKeys::NUM_LIVES);
    session->DropB();
    Wait(28.0);
    EXPECT_FALSE(A().Scene()->gameFinished);
    Wait(2.0);
    EXPECT_TRUE(A().Scene()->gameFinished);
    EXPECT_NE(dynamic_cast<Game::Popups::LosePopup*>(A().Scene()->CurrentPopup()), nullptr);
    Wait(30.0);
    EXPECT_EQ(A().Store().GetInt(StoredKeys::NUM_LIVES), lives - 1);
}

Level QuickLevel(int moves, int scoreGoal) {
    Level level = EndlessLevel(LimitType::Moves, moves);
    static_cast<ReachScoreGoal&>(*level.goals.front()).score = scoreGoal;
    return level;
}

ReplayCommand AnyMove(PlayClient& owner) {
    GameBoard& board = *owner.Board();
    const Swap swap = board.possibleSwaps.front();
    return {ReplayCommand::Kind::Swap, board.CellOf(swap.tileA), board.CellOf(swap.tileB), 0.0};
}

TEST_F(DuelTest, GoalsMetByOnePlayerWinTheLevelOnBothClientsEachWithItsOwnScore) {
    Begin(QuickLevel(30, 1));
    EXPECT_EQ(Run(AnyMove(A())).result, "move");
    for (PlayClient* client : {&A(), &B()}) {
        EXPECT_TRUE(client->Scene()->gameFinished) << client->Name();
        EXPECT_NE(dynamic_cast<Game::Popups::WinPopup*>(client->Scene()->CurrentPopup()), nullptr)
            << client->Name();
        EXPECT_FALSE(client->Room().InRoom()) << client->Name();
    }
    // The master announced the end once, and both clients heard it from the master.
    EXPECT_EQ(A().Room().raisedEvents, std::vector<std::uint8_t>{GameScene::EndGameVictory});
    EXPECT_GT(A().Board()->LocalGameState.score, 0);
    EXPECT_EQ(B().Board()->LocalGameState.score, 0);
    // B scored nothing: no stars are stored on its side.
    EXPECT_FALSE(B().Store().HasKey(StoredKeys::LevelStarsKey(1337)));
    EXPECT_TRUE(A().Store().HasKey(StoredKeys::LevelScoreKey(1337)));
}

TEST_F(DuelTest, TheVictoryIsAnnouncedOnceWhileItsEventIsOnItsWayBack) {
    Begin(QuickLevel(30, 1));
    A().Board()->LocalGameState.score = 10;
    // Two end-of-pass checks before the room has carried the event back to the master.
    A().Scene()->CheckEndGame();
    A().Scene()->CheckEndGame();
    EXPECT_FALSE(A().Scene()->gameFinished);
    EXPECT_EQ(A().Room().raisedEvents, std::vector<std::uint8_t>{GameScene::EndGameVictory});
    Wait(1.0);
    EXPECT_TRUE(A().Scene()->gameFinished);
    EXPECT_TRUE(B().Scene()->gameFinished);
}

TEST_F(DuelTest, ALostDuelShowsTheLosePopUpAtOnceWithoutRetryOnBothClients) {
    Begin(QuickLevel(1, 100'000'000));
    EXPECT_EQ(Run(AnyMove(A())).result, "move");
    for (PlayClient* client : {&A(), &B()}) {
        auto* lose = dynamic_cast<Game::Popups::LosePopup*>(client->Scene()->CurrentPopup());
        ASSERT_NE(lose, nullptr) << client->Name();
        EXPECT_FALSE(lose->retryButton->IsActiveSelf()) << client->Name();
    }
    Wait(0.1); // the room's answer to the leave, and each one's notice of the other leaving
    for (PlayClient* client : {&A(), &B()}) {
        EXPECT_FALSE(client->Room().InRoom()) << client->Name();
        EXPECT_NE(dynamic_cast<Game::Popups::LosePopup*>(client->Scene()->CurrentPopup()), nullptr)
            << client->Name() << "'s own end pop-up stays open";
    }
}

TEST_F(DuelTest, AHandedOverBoardTakesNoMoveBeforeTheRoomConfirmsTheHandover) {
    Begin();
    GameBoard& board = *A().Board();
    board.ChangeTurnOwner(); // as the turn timer does when it runs out
    ASSERT_FALSE(board.possibleSwaps.empty());
    const Swap swap = board.possibleSwaps.front();
    const std::size_t sent = A().Room().sentMessages.size();
    // A's frames run while the service has not delivered the handover yet.
    DragAcross(A().GetEngine(), board.tilePositions, board.CellOf(swap.tileA),
               board.CellOf(swap.tileB), [this] { A().GetEngine().Step(16'667); });
    EXPECT_EQ(A().Room().sentMessages.size(), sent);
    Wait(1.0);
    EXPECT_EQ(&session->Owner(), &B());
    EXPECT_TRUE(InSyncNow());
}

TEST_F(DuelTest, GivingUpOnADroppedOpponentEndsTheLevelAndTakesOneLifeOnly) {
    Begin();
    const int lives = A().Store().GetInt(StoredKeys::NUM_LIVES);
    session->DropB();
    Wait(5.0);
    auto* disconnected =
        dynamic_cast<Game::Popups::DisconnectedPopup*>(A().Scene()->CurrentPopup());
    ASSERT_NE(disconnected, nullptr);
    disconnected->OnExitButtonPressed();
    Wait(1.0);
    EXPECT_TRUE(A().Scene()->gameFinished);
    EXPECT_FALSE(A().Scene()->gameWaitsForReconnect);
    EXPECT_NE(dynamic_cast<Game::Popups::LosePopup*>(A().Scene()->CurrentPopup()), nullptr);
    Wait(40.0); // past the wait's end: no second loss
    EXPECT_EQ(A().Store().GetInt(StoredKeys::NUM_LIVES), lives - 1);
    EXPECT_NE(dynamic_cast<Game::Popups::LosePopup*>(A().Scene()->CurrentPopup()), nullptr);
}

TEST_F(DuelTest, AMoveFromThePlayerWhoDoesNotOwnTheBoardChangesNothing) {
    Begin();
    const nlohmann::ordered_json before = Snapshot(*A().Board(), {});
    GameBoard& board = *B().Board();
    ASSERT_FALSE(board.possibleSwaps.empty());
    const Swap swap = board.possibleSwaps.front();
    B().Room().SendRoomMessage(board.ObjectId(), "PerformNormalMove",
                               {board.CellOf(swap.tileA), board.CellOf(swap.tileB)});
    B().Room().SendOutgoingCommands();
    Wait(2.0);
    EXPECT_EQ(Snapshot(*A().Board(), {}), before);
    EXPECT_TRUE(InSyncNow());
    EXPECT_EQ(&session->Owner(), &A());
}

} // namespace
} // namespace Tessel::Lab
