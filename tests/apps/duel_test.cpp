/*
 * Plays duels between two clients, A the master and B its opponent, and checks that what one does
 * on its board ends the same on the other's. The fixture starts a session and a replayer over it;
 * the replayer turns a command into input and frames, while tests that need finer timing step the
 * session frame by frame or send room messages directly. Agreement is judged by comparing the two
 * boards, by snapshots taken before and after, and by counts of sent messages, raised events,
 * stored lives and sounds. Other tests drop B from the room and bring it back, or leave it away
 * until the level is lost.
 */
#include "core/alert_popup.h"
#include "core/graphic.h"
#include "core/popup.h"
#include "game/common/event_types.h"
#include "game/common/goal.h"
#include "game/common/stored_keys.h"
#include "game/common/string_serializer_utils.h"
#include "game/popups/disconnected_popup.h"
#include "game/popups/lose_popup.h"
#include "game/popups/win_popup.h"
#include "game/ui/game_ui.h"
#include "play_session.h"
#include "replay.h"
#include "snapshot.h"
#include "support/level_builder.h"
#include "support/play_fixture.h"
#include "support/server_process.h"
#include "support/test_levels.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <random>
#include <tuple>

namespace Tessel::Lab {
namespace {

using namespace Game::Common;
using Game::Scenes::GameScene;

// A level that goes on: many moves and a goal nobody reaches.
Level EndlessLevel(LimitType type = LimitType::Moves, int limit = 10'000) {
    return Testing::EndlessDuelLevel(type, limit);
}

// Holds one duel per test. Nothing is built until Begin is called, so A, B, Run, Wait and
// InSyncNow need a Begin before them. A test that plays several duels resets the replayer and then
// the session before it begins the next.
class DuelTest : public ::testing::Test {
protected:
    // The replayer is built over the session, so the session has to exist first. The default seed
    // is the same for every duel, which lets two duels of one level be compared with each other.
    // The fatal assertion is why this returns void.
    void Begin(Level level = EndlessLevel(), int seed = 21) {
        session = PlaySession::Duel(TESSEL_TEST_ASSETS_DIR, {std::move(level), seed});
        replayer.emplace(*session);
        ASSERT_TRUE(session->Start());
    }
    PlayClient& A() { return session->A(); }
    PlayClient& B() { return *session->B(); }
    ReplayOutcome Run(ReplayCommand command) { return replayer->Run(command); }
    // Time passes through the replayer, not in bare frames. On a board without moves the replayer
    // would wait on for one to appear, so the reshuffle test counts out its own frames.
    ReplayOutcome Wait(double seconds) { return Run({ReplayCommand::Kind::Wait, 0, 0, seconds}); }
    // Compares the boards as they stand at this instant. While a message is still on its way the
    // two may rightly differ, so tests first wait or run a command to its end.
    bool InSyncNow() { return InSync(*A().Board(), *B().Board()); }

    std::unique_ptr<PlaySession> session;
    // Declared after the session so that it is destroyed before it: the replayer works on the
    // session it was built over.
    std::optional<Replayer> replayer;
};

TEST_F(DuelTest, BothClientsStartOnTheSameBoardWithTheMasterToMove) {
    Begin();
    EXPECT_TRUE(A().Room().IsMasterClient());
    EXPECT_FALSE(B().Room().IsMasterClient());
    // Clients are told apart by address: Owner gives the client whose turn it is, and that must be
    // the very object that A returns.
    EXPECT_EQ(&session->Owner(), &A());
    EXPECT_TRUE(InSyncNow());
    EXPECT_EQ(B().Room().sentMessages, std::vector<std::string>{}); // only the master hands out
}

TEST_F(DuelTest, HundredsOfRandomMovesKeepBothBoardsInStepAndCreditEachSender) {
    Begin();
    // A fixed seed and a plain remainder give the same moves on each run and with every standard
    // library; the results of the library's distributions may differ between implementations.
    std::mt19937 random(3);
    int moves = 0;
    for (int step = 0; step < 300; ++step) {
        PlayClient& owner = session->Owner();
        PlayClient& other = &owner == &A() ? B() : A();
        GameBoard& board = *owner.Board();
        ASSERT_FALSE(board.PossibleSwaps().empty());
        const Swap swap = board.PossibleSwaps()[random() % board.PossibleSwaps().size()];
        // The cells are read before the move runs, because a swap names tiles, and the move
        // changes where tiles lie. The replay command needs the cells they started from.
        const int from = board.CellOf(swap.tileA);
        const int to = board.CellOf(swap.tileB);
        const int ownScore = board.GetLocalGameState().score;
        const int otherScore = other.Board()->GetLocalGameState().score;
        const ReplayOutcome outcome = Run({ReplayCommand::Kind::Swap, from, to, 0.0});
        // Results other than "move" are allowed, such as "combo", but they skip the checks on
        // score and turn below. Only "stuck" fails the test.
        ASSERT_NE(outcome.result, "stuck") << "step " << step;
        ASSERT_TRUE(InSyncNow()) << "step " << step;
        if (outcome.result == "move") {
            ++moves;
            // The move's score goes to its sender on both clients, and the turn passes.
            EXPECT_GT(board.GetLocalGameState().score, ownScore) << "step " << step;
            EXPECT_EQ(other.Board()->GetLocalGameState().score, otherScore) << "step " << step;
            EXPECT_EQ(&session->Owner(), &other) << "step " << step;
        }
    }
    // Of 300 steps at most 49 may end as something other than a plain move, so the checks inside
    // the branch are known to have run often.
    EXPECT_GT(moves, 250);
}

TEST_F(DuelTest, AnUnusedTurnPassesAfterTwentySeconds) {
    Begin();
    EXPECT_EQ(&session->Owner(), &A());
    // The two waits bracket the limit: at 19.5 seconds the turn is still A's, at 20.5 it has
    // passed. The wait of 20.0 after that ends at 40.5, just past the end of B's own twenty
    // seconds.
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
        // About half a second of B's turn is gone, so its countdown reads 19. The level's own
        // clock, started at 90, would stand near 70, so the text tells which of the two is shown.
        EXPECT_EQ(client->Scene()->gameUi->limitText->GetText(), "19") << client->Name();
    }
}

TEST_F(DuelTest, ADroppedOpponentPausesBothCountdownsUntilItComesBack) {
    Begin(EndlessLevel(LimitType::Time, 90));
    session->DropB();
    // Gives A a moment to learn of the drop before its scene is looked at.
    Wait(0.1);
    Game::Scenes::GameScene& scene = *A().Scene();
    EXPECT_TRUE(scene.gameWaitsForReconnect);
    // The cast gives null both when no pop-up is open and when another kind is, so this one check
    // covers the two cases.
    ASSERT_NE(dynamic_cast<Game::Popups::DisconnectedPopup*>(scene.CurrentPopup()), nullptr);
    // Both countdowns are read after the pause has begun. Ten seconds later they must be equal to
    // these values, not merely close.
    const int turn = A().Board()->GetCurrentTurnLimit();
    const int limit = A().Board()->GetCurrentLimit();
    Wait(10.0);
    EXPECT_EQ(A().Board()->GetCurrentTurnLimit(), turn);
    EXPECT_EQ(A().Board()->GetCurrentLimit(), limit);

    session->RejoinB();
    Wait(2.0);
    EXPECT_FALSE(scene.gameWaitsForReconnect);
    EXPECT_FALSE(scene.HasOpenPopup());
    // After two seconds back in play the turn's countdown is below its paused value, which shows
    // that it runs again.
    EXPECT_LT(A().Board()->GetCurrentTurnLimit(), turn);
    EXPECT_TRUE(InSyncNow());
}

TEST_F(DuelTest, AnOpponentWhoStaysAwayLosesTheLevelForTheWaitingPlayerOnce) {
    Begin();
    const int lives = A().Store().GetInt(StoredKeys::NUM_LIVES);
    session->DropB();
    // The loss has to fall between 28 and 30 seconds after the drop: the first check finds the
    // level still open, the second finds it finished.
    Wait(28.0);
    EXPECT_FALSE(A().Scene()->gameFinished);
    Wait(2.0);
    EXPECT_TRUE(A().Scene()->gameFinished);
    EXPECT_NE(dynamic_cast<Game::Popups::LosePopup*>(A().Scene()->CurrentPopup()), nullptr);
    // Runs on well past the loss, so that a second life taken later would show in the count.
    Wait(30.0);
    EXPECT_EQ(A().Store().GetInt(StoredKeys::NUM_LIVES), lives - 1);
}

TEST_F(DuelTest, APlayerWhoseConnectionDroppedMakesNoMoveOnItsTurn) {
    Begin();
    Wait(20.5); // the board passes to B
    ASSERT_EQ(&session->Owner(), &B());
    session->DropB();
    // B's screen still runs, as when the network goes away in the foreground.
    const std::size_t sent = B().Room().sentMessages.size();
    const Swap swap = B().Board()->PossibleSwaps().front();
    // The drag steps B's engine alone instead of a session frame. B's input is handled as usual
    // while its connection is down, and the unchanged message count shows that the swap was not
    // sent.
    B().Drag(B().Board()->CellOf(swap.tileA), B().Board()->CellOf(swap.tileB),
             [this] { B().GetEngine().Step(16'667); });
    EXPECT_EQ(B().Room().sentMessages.size(), sent);
}

TEST_F(DuelTest, APlayerWhoseRejoinFailsIsToldWhyAndGoesBackToTheLobby) {
    Begin();
    bool lobbyLoaded = false;
    // Stands in for the lobby under its scene name, so the test sees the moment it is loaded. It
    // has to be registered before the rejoin fails.
    B().Scenes().RegisterScene("MultiplayerScene",
                               [&lobbyLoaded](Core::Node&) { lobbyLoaded = true; });
    session->DropB();
    Wait(35.0); // past the room's time-to-live for B
    session->RejoinB();
    Wait(1.0);
    ASSERT_NE(B().Scene(), nullptr);
    auto* alert = dynamic_cast<Core::AlertPopup*>(B().Scene()->CurrentPopup());
    ASSERT_NE(alert, nullptr) << "B is told that the rejoin failed";
    EXPECT_EQ(alert->titleText->GetText(), "Error");
    EXPECT_NE(alert->bodyText->GetText().find("No inactive player"), std::string::npos)
        << alert->bodyText->GetText();
    // Until the player has read it, the board takes no drag.
    EXPECT_TRUE(B().Scene()->gameFinished);
    EXPECT_FALSE(lobbyLoaded);
    // Closing the alert is what leads to the lobby: the flag is still false just before this line
    // and true after the wait.
    alert->Close();
    Wait(2.0);
    EXPECT_TRUE(lobbyLoaded);
    EXPECT_EQ(B().Scenes().CurrentSceneName(), "MultiplayerScene");
}

// Uses a room service in a process of its own, which the test can stop in the middle of a duel. It
// therefore does without the fixture and its replayer, and steps the session itself.
TEST(NetworkDuelTest, APlayerWhoseRoomServiceIsGoneWhenItComesBackIsToldAndGoesToTheLobby) {
    auto server = std::make_unique<Testing::ServerProcess>();
    auto session = PlaySession::NetworkDuel(TESSEL_TEST_ASSETS_DIR, {EndlessLevel(), 21},
                                            {server->RoomsUrl(), server->RoomsUrl(), "", {}, {}});
    ASSERT_TRUE(session->Start()) << session->NetworkFailure();
    PlayClient& b = *session->B();
    bool lobbyLoaded = false;
    b.Scenes().RegisterScene("MultiplayerScene",
                             [&lobbyLoaded](Core::Node&) { lobbyLoaded = true; });
    session->DropB();
    // The service is stopped after B has dropped and before it tries to return, so B's attempts to
    // rejoin meet no service at all.
    ASSERT_TRUE(server->Stop());
    server.reset();
    session->RejoinB();
    // B tries again a few times before it gives up, all well within the room's time-to-live.
    for (int frame = 0; frame < 60 * GameScene::DISCONNECTED_PLAYER_TTL &&
                        !(b.Scene() && b.Scene()->CurrentPopup());
         ++frame) {
        session->Frame();
    }
    ASSERT_NE(b.Scene(), nullptr);
    auto* alert = dynamic_cast<Core::AlertPopup*>(b.Scene()->CurrentPopup());
    ASSERT_NE(alert, nullptr) << "B is told that it cannot go back to the duel";
    EXPECT_EQ(alert->titleText->GetText(), "Error");
    EXPECT_FALSE(alert->bodyText->GetText().empty());
    alert->Close();
    // Allows up to 180 frames, three seconds at 60 a second, for the lobby to load after the alert
    // is closed.
    for (int frame = 0; frame < 180 && !lobbyLoaded; ++frame) {
        session->Frame();
    }
    EXPECT_TRUE(lobbyLoaded);
}

// Builds a duel that can end at once. With 30 moves and a goal of 1, the first move that scores
// wins; with 1 move and a goal of 100,000,000, the first move loses. The unchecked cast relies on
// the level's first goal being a score goal.
Level QuickLevel(int moves, int scoreGoal) {
    Level level = EndlessLevel(LimitType::Moves, moves);
    static_cast<ReachScoreGoal&>(*level.goals.front()).score = scoreGoal;
    return level;
}

// Takes the first swap on the owner's list and names it by cells. The board must have at least one
// possible swap, since the front of an empty list is undefined.
ReplayCommand AnyMove(PlayClient& owner) {
    GameBoard& board = *owner.Board();
    const Swap swap = board.PossibleSwaps().front();
    return {ReplayCommand::Kind::Swap, board.CellOf(swap.tileA), board.CellOf(swap.tileB), 0.0};
}

TEST_F(DuelTest, BothLevelClocksAgreeEveryFrameAfterADroppedOpponentCameBack) {
    Begin(EndlessLevel(LimitType::Time, 90));
    Wait(2.3);
    session->DropB();
    Wait(5.55); // the away time ends in the middle of a second
    session->RejoinB();
    int frames = 0;
    for (int frame = 0; frame < 60 * 30; ++frame) {
        // Plays a move at frames 150, 450 and so on up to 1650, six in all, so the clocks are
        // compared across handovers as well as within a turn. The frames that Run itself steps are
        // not counted in the loop.
        if (frame % 300 == 150) {
            Run(AnyMove(session->Owner()));
        }
        session->Frame();
        ++frames;
        const GameBoard& a = *A().Board();
        const GameBoard& b = *B().Board();
        ASSERT_EQ(a.GetCurrentLimit(), b.GetCurrentLimit()) << "frame " << frames;
        ASSERT_EQ(a.GetCurrentTurnLimit(), b.GetCurrentTurnLimit()) << "frame " << frames;
    }
    // Shows that the clock was running and the two did not agree merely by standing still: 90 less
    // the first 2.3 seconds and the loop's 30 leaves under 58.
    EXPECT_LT(A().Board()->GetCurrentLimit(), 60);
}

TEST_F(DuelTest, GoalsMetByOnePlayerWinTheLevelOnBothClientsEachWithItsOwnScore) {
    Begin(QuickLevel(30, 1));
    // The goal is a single point, so any move that scores meets it.
    EXPECT_EQ(Run(AnyMove(A())).result, "move");
    for (PlayClient* client : {&A(), &B()}) {
        EXPECT_TRUE(client->Scene()->gameFinished) << client->Name();
        EXPECT_NE(dynamic_cast<Game::Popups::WinPopup*>(client->Scene()->CurrentPopup()), nullptr)
            << client->Name();
        EXPECT_FALSE(client->Room().InRoom()) << client->Name();
    }
    // The master announced the end once, and both clients heard it from the master.
    EXPECT_EQ(A().Room().raisedEvents, std::vector<std::uint8_t>{EventTypes::EndGameVictory});
    // Only A has scored. B wins with it and still keeps its own score of zero.
    EXPECT_GT(A().Board()->GetLocalGameState().score, 0);
    EXPECT_EQ(B().Board()->GetLocalGameState().score, 0);
    // B scored nothing: no stars are stored on its side.
    EXPECT_FALSE(B().Store().HasKey(StoredKeys::LevelStarsKey(1337)));
    EXPECT_TRUE(A().Store().HasKey(StoredKeys::LevelScoreKey(1337)));
}

TEST_F(DuelTest, TheVictoryIsAnnouncedOnceWhileItsEventIsOnItsWayBack) {
    Begin(QuickLevel(30, 1));
    BoardProgress scored = A().Board()->GetProgress();
    scored.localGameState.score = 10;
    // Puts a score of 10 against a goal of 1 on the master's board without playing a move, so the
    // end check can be called by hand before a frame has run.
    A().Board()->RestoreProgress(scored);
    // Two end-of-pass checks before the room has carried the event back to the master.
    A().Scene()->CheckEndGame();
    // The scene is not finished until the event comes back, so the first check must leave some
    // other trace that stops this one from raising the event again.
    A().Scene()->CheckEndGame();
    EXPECT_FALSE(A().Scene()->gameFinished);
    EXPECT_EQ(A().Room().raisedEvents, std::vector<std::uint8_t>{EventTypes::EndGameVictory});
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
        EXPECT_FALSE(lose->retryButton->IsLiveSelf()) << client->Name();
    }
    Wait(0.1); // the room's answer to the leave, and each one's notice of the other leaving
    // By now each client has heard that the other left. That must not be taken for a lost
    // connection and replace the lose pop-up.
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
    ASSERT_FALSE(board.PossibleSwaps().empty());
    const Swap swap = board.PossibleSwaps().front();
    // Counted after the handover was asked for, so whatever that request itself sent is not
    // mistaken for a move.
    const std::size_t sent = A().Room().sentMessages.size();
    // A's frames run while the service has not delivered the handover yet.
    DragAcross(A().GetEngine(), board.GetTilePositions(), board.CellOf(swap.tileA),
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
    // Calls the button's handler directly, in place of a tap on it. This ends the level after
    // about five seconds of waiting, long before the wait would have run out.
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
    ASSERT_FALSE(board.PossibleSwaps().empty());
    const Swap swap = board.PossibleSwaps().front();
    // Sends the message straight to the room under the board's id, past B's own input. The refusal
    // therefore has to come from the clients that receive it.
    B().Room().SendRoomMessage(board.ObjectId(), "PerformNormalMove",
                               {board.CellOf(swap.tileA), board.CellOf(swap.tileB)});
    B().Room().SendOutgoingCommands();
    Wait(2.0);
    EXPECT_EQ(Snapshot(*A().Board(), {}), before);
    EXPECT_TRUE(InSyncNow());
    EXPECT_EQ(&session->Owner(), &A());
}

TEST_F(DuelTest, AHandedOutLevelWithoutStarsOrMovesIsRefusedAndReportedOnEveryClient) {
    Begin();
    const nlohmann::ordered_json before = Snapshot(*B().Board(), {});
    // Each case spoils one field and keeps the other at or above its minimum, so the reported
    // problem can only come from the spoiled one: score3 is 0 with a limit of 10, then the limit
    // is 0 with a score3 of 300.
    for (const auto& [score3, limit, problem] :
         {std::tuple{0, 10, "SetLevel: score3: must be at least 1, found 0"},
          std::tuple{300, 0, "SetLevel: limit: must be at least 1 move, found 0"}}) {
        Level hostile = EndlessLevel();
        hostile.score3 = score3;
        hostile.limit = limit;
        // The master hands it out as a tool would, past its own file checks.
        A().Room().SendRoomMessage(A().Board()->ObjectId(), "SetLevel",
                                   {StringSerializerUtils::Serialize(hostile), 4});
        A().Room().SendOutgoingCommands();
        Wait(1.0);
        for (PlayClient* client : {&A(), &B()}) {
            auto* alert = dynamic_cast<Core::AlertPopup*>(client->Scene()->CurrentPopup());
            ASSERT_NE(alert, nullptr) << client->Name() << " " << problem;
            EXPECT_NE(alert->bodyText->GetText().find(problem), std::string::npos)
                << client->Name() << ": " << alert->bodyText->GetText();
            // Closed before the next case, so that the alert found there is its own and not one
            // left over from here.
            alert->Close();
        }
        // B's board is compared with its state before the first case. The sync check that follows
        // then covers A's board too.
        EXPECT_EQ(Snapshot(*B().Board(), {}), before) << problem;
        EXPECT_TRUE(InSyncNow()) << problem;
    }
}

TEST_F(DuelTest, TheThiefMovesFivePearsBetweenTheTalliesOnBothClientsAndEndsTheTurn) {
    Begin();
    // B has collected three pears, as both clients know: the theft leaves it none, and the
    // thief still gains five.
    BoardProgress onA = A().Board()->GetProgress();
    // The same three pears are entered on both sides, as the opponent's on A and as its own on B.
    // Entered on one side only, they would leave the clients with different tallies before the
    // theft.
    onA.opponentGameState.AddCandy(CandyColor::Green, 3);
    A().Board()->RestoreProgress(onA);
    BoardProgress onB = B().Board()->GetProgress();
    onB.localGameState.AddCandy(CandyColor::Green, 3);
    B().Board()->RestoreProgress(onB);
    auto pears = [](const GameState& state) {
        return CountOf(state.collectedCandies, CandyColor::Green);
    };
    const int thiefPears = pears(A().Board()->GetLocalGameState());
    // Taken before the theft, since opening the level may already have played this sound.
    const int victimBursts = B().Sounds().Count("CandyMatch");

    EXPECT_EQ(Run({ReplayCommand::Kind::Thief}).result, "applied");
    EXPECT_EQ(pears(A().Board()->GetLocalGameState()), thiefPears + 5);
    // The victim had three and loses five, so its tally stops at 0 and does not fall to -2, while
    // the thief's gain is not cut to three.
    EXPECT_EQ(pears(A().Board()->GetOpponentGameState()), 0);
    EXPECT_EQ(pears(B().Board()->GetLocalGameState()), 0);
    Wait(1.0); // the five bursts, a quarter second apart
    EXPECT_EQ(B().Sounds().Count("CandyMatch"), victimBursts + 5);
    EXPECT_EQ(&session->Owner(), &B());
    EXPECT_TRUE(InSyncNow());

    // Out of turn the thief sends nothing.
    const std::size_t sentByA = A().Room().sentMessages.size();
    FixedBoosterButton thief(BoosterType::AcornThief);
    // Called on the board directly after the turn has passed to B. Neither a message from A nor a
    // second gain on B's side may follow.
    A().Board()->ConsumeAcornThief(thief);
    EXPECT_EQ(A().Room().sentMessages.size(), sentByA);
    EXPECT_EQ(pears(B().Board()->GetOpponentGameState()), thiefPears + 5);
}

// The board's first row holds a candy under ice, a marshmallow and a hole.
Level LevelWithObstacles() {
    Level level = EndlessLevel();
    // Only the first three entries matter; the other four fill the row and are thrown away.
    Level obstacles = Testing::LevelFromRows({"?/I MM # ? ? ? ?"}, level.availableColors);
    // The cell numbers match between the two levels because cells are counted row by row from the
    // top. The tiles are moved, so the small level no longer owns them afterwards.
    for (std::size_t cell = 0; cell < 3; ++cell) {
        level.tiles[cell] = std::move(obstacles.tiles[cell]);
    }
    return level;
}

// Two neighbouring candies whose swap makes no line and sets off nothing.
std::pair<int, int> SwapWithoutLine(const GameBoard& board) {
    const int width = board.GetLevel().width;
    // Looks only at a cell and the one below it, starting in the fourth row, clear of the
    // obstacles in the first. On a board seven wide the first pair is 21 and 28. The condition
    // keeps the lower cell on the board, and {-1, -1} says that no pair was found.
    for (int cell = 3 * width; cell + width < width * board.GetLevel().height; ++cell) {
        const Tile* a = board.GetTiles()[static_cast<std::size_t>(cell)];
        const Tile* b = board.GetTiles()[static_cast<std::size_t>(cell + width)];
        // The list may hold a pair either way round, so both orders count as listed.
        const bool listed = std::any_of(
            board.PossibleSwaps().begin(), board.PossibleSwaps().end(), [&](const Swap& s) {
                return (s.tileA == a && s.tileB == b) || (s.tileA == b && s.tileB == a);
            });
        if (GameBoard::IsNormalCandy(a) && GameBoard::IsNormalCandy(b) && !listed) {
            return {cell, cell + width};
        }
    }
    return {-1, -1};
}

TEST_F(DuelTest, EveryClientRefusesTogetherABoardMessageThatTheSendersOwnInputWouldNotSend) {
    struct Case {
        const char* what;
        std::string message;
        // A function and not a fixed list, because some cases pick their cells from the board,
        // which is built anew for each of them.
        std::function<std::vector<Platform::RoomArgument>(const GameBoard&)> arguments;
    };
    auto cells = [](int a, int b) {
        return [a, b](const GameBoard&) { return std::vector<Platform::RoomArgument>{a, b}; };
    };
    // On this board, seven wide, cell 7 lies below the iced candy at 0, cell 8 below the
    // marshmallow at 1 and cell 9 below the hole at 2. Cells 10 and 12 share the second row with
    // one cell between them. Each of these pairs thus breaks the one rule it is named for.
    const std::vector<Case> cases{
        {"a swap off the ice", "PerformNormalMove", cells(7, 0)},
        {"a swap of a marshmallow", "PerformNormalMove", cells(1, 8)},
        {"a swap into a hole", "PerformNormalMove", cells(9, 2)},
        {"a swap of two pieces apart", "PerformNormalMove", cells(10, 12)},
        {"a swap that makes no line", "PerformNormalMove",
         [](const GameBoard& board) {
             const auto [a, b] = SwapWithoutLine(board);
             return std::vector<Platform::RoomArgument>{a, b};
         }},
        {"a combination of two plain candies", "PerformComboMove",
         [](const GameBoard& board) {
             const Swap swap = board.PossibleSwaps().front();
             return std::vector<Platform::RoomArgument>{board.CellOf(swap.tileA),
                                                        board.CellOf(swap.tileB)};
         }},
        {"a reshuffle of a board with moves", "RegenerateLevel",
         [](const GameBoard&) { return std::vector<Platform::RoomArgument>{}; }},
    };
    for (const Case& hostile : cases) {
        // The old session has to go before Begin, which builds the new one before it assigns it,
        // so two would exist at once. The replayer goes first because it works on the session.
        replayer.reset();
        session.reset();
        Begin(LevelWithObstacles());
        const nlohmann::ordered_json before = Snapshot(*A().Board(), {});
        // Without this check the case that makes no line could send -1 and -1, and would be
        // refused for the wrong reason.
        ASSERT_GE(SwapWithoutLine(*A().Board()).first, 0);
        // The owner's client sends what its own input never would; its own copy runs first.
        A().Room().SendRoomMessage(A().Board()->ObjectId(), hostile.message,
                                   hostile.arguments(*A().Board()));
        A().Room().SendOutgoingCommands();
        // Long enough for a wrongly accepted move to show, yet far short of the twenty seconds
        // after which the turn would pass by itself.
        Wait(3.0);
        EXPECT_EQ(Snapshot(*A().Board(), {}), before) << hostile.what;
        EXPECT_TRUE(InSyncNow()) << hostile.what;
        EXPECT_EQ(&session->Owner(), &A()) << hostile.what << ": a refused move keeps the turn";
    }
}

TEST_F(DuelTest, AMoveThatArrivesAfterTheLastMoveIsRefusedOnEveryClient) {
    // The same last move twice: once alone, once with a swap that the new owner sends after it.
    std::vector<nlohmann::ordered_json> ends;
    for (const bool late : {false, true}) {
        replayer.reset();
        session.reset();
        Begin(QuickLevel(1, 100'000'000));
        const ReplayCommand last = AnyMove(A());
        // Dragged by hand instead of through Run, so the test regains control at the first frame
        // in which B owns the board and can send its late swap then.
        A().Drag(last.from, last.to, [this] { session->Frame(); });
        for (int frame = 0; frame < 60 && !B().Board()->IsBoardMine(); ++frame) {
            session->Frame();
        }
        ASSERT_TRUE(B().Board()->IsBoardMine());
        if (late) {
            GameBoard& board = *B().Board();
            const Swap swap = board.PossibleSwaps().front();
            B().Room().SendRoomMessage(board.ObjectId(), "PerformNormalMove",
                                       {board.CellOf(swap.tileA), board.CellOf(swap.tileB)});
            B().Room().SendOutgoingCommands();
        }
        Wait(5.0);
        EXPECT_TRUE(InSyncNow()) << late;
        // Both rounds use the same level, seed and first move, so their end states can be compared
        // directly and only the late swap could make them differ.
        ends.push_back(Snapshot(*A().Board(), {}));
    }
    EXPECT_EQ(ends[1], ends[0]);
}

TEST_F(DuelTest, OneTheftEndsTheTurnOnEveryClientHoweverManyTheOwnerSends) {
    Begin();
    auto pears = [](const GameState& state) {
        return CountOf(state.collectedCandies, CandyColor::Green);
    };
    const int thiefPears = pears(A().Board()->GetLocalGameState());
    // Four messages go out together. The thief must end with five more pears, not twenty, and the
    // turn must have changed hands once: a second handover would give the board back to A.
    for (int theft = 0; theft < 4; ++theft) {
        A().Room().SendRoomMessage(A().Board()->ObjectId(), "OnOpponentAcornThief", {});
    }
    A().Room().SendOutgoingCommands();
    Wait(2.0);
    EXPECT_EQ(pears(A().Board()->GetLocalGameState()), thiefPears + 5);
    EXPECT_EQ(pears(B().Board()->GetOpponentGameState()), thiefPears + 5);
    EXPECT_EQ(&session->Owner(), &B()) << "the theft handed the board over";
    EXPECT_TRUE(InSyncNow());
}

TEST_F(DuelTest, TheThiefIsRefusedWhileTheOpponentIsAwayLikeASwap) {
    Begin();
    session->DropB();
    Wait(1.0);
    ASSERT_TRUE(A().Scene()->gameWaitsForReconnect);
    const std::size_t sent = A().Room().sentMessages.size();
    const int pears = CountOf(A().Board()->GetLocalGameState().collectedCandies, CandyColor::Green);
    FixedBoosterButton thief(BoosterType::AcornThief);
    // Makes sure that A owns a thief, so the refusal cannot be put down to an empty stock.
    Replayer::EnsureOwned(thief);
    A().Scene()->ConsumeAcornThief(thief);
    EXPECT_EQ(A().Room().sentMessages.size(), sent);
    EXPECT_EQ(CountOf(A().Board()->GetLocalGameState().collectedCandies, CandyColor::Green), pears);
    EXPECT_EQ(&session->Owner(), &A());
}

TEST_F(DuelTest, ABoosterThatArrivesWhileTheBoardStillSettlesWaitsUntilItIsAtRest) {
    // Chocolate spreads when a board comes to rest, drawing from the shared generator: a booster
    // taken before that on one client and after it on the other would part the boards.
    Level level = EndlessLevel();
    // On a board seven wide these are the centre, 24, and the four cells one step in from the
    // corners. The corners 0 and 48, which are tapped below, stay free of chocolate.
    for (const int cell : {8, 12, 24, 36, 40}) {
        level.tiles[static_cast<std::size_t>(cell)] = std::make_unique<SpecialBlockTile>();
        static_cast<SpecialBlockTile&>(*level.tiles[static_cast<std::size_t>(cell)]).type =
            SpecialBlockType::Chocolate;
    }
    Begin(std::move(level));
    FixedBoosterButton lollipop(BoosterType::Lollipop);
    auto frame = [this] { session->Frame(); };
    auto atRest = [](const GameBoard& board) {
        return !board.IsInputLocked() && !board.CurrentlySwapping();
    };
    Replayer::EnsureOwned(lollipop);
    A().Scene()->EnableBoosterMode(lollipop);
    A().Tap(0, frame);
    // B's device is slow: it runs ten frames behind A.
    session->HoldB(true);
    for (int frames = 0; frames < 10; ++frames) {
        session->Frame();
    }
    session->HoldB(false);
    // Stops at the first frame in which A is at rest, within at most 600 frames. B, held back for
    // ten frames, should then still be settling.
    for (int frames = 0; frames < 600 && !atRest(*A().Board()); ++frames) {
        session->Frame();
    }
    ASSERT_TRUE(atRest(*A().Board()));
    // The case depends on this gap: if B had come to rest too, the second booster would not have
    // to wait for anything.
    ASSERT_FALSE(atRest(*B().Board())) << "B is still settling";

    // A uses a second booster at once; it reaches B before B's board is at rest.
    Replayer::EnsureOwned(lollipop);
    A().Scene()->EnableBoosterMode(lollipop);
    A().Tap(48, frame);
    Wait(5.0);
    EXPECT_TRUE(InSyncNow());
}

TEST_F(DuelTest, TheOwnerAsksForTheReshuffleOfABoardWithoutMovesSoBothBoardsMakeIt) {
    // Five colours in diagonals: no swap makes a line.
    Level level = EndlessLevel();
    level.tiles.clear();
    const std::string colors = "RBGOP";
    std::vector<std::string> rows;
    for (int y = 0; y < 7; ++y) {
        std::string row;
        for (int x = 0; x < 7; ++x) {
            // The colour follows x + y, so each row is the one above shifted by one: the first
            // reads R B G O P R B, the second B G O P R B G.
            row += std::string(x ? " " : "") + colors[static_cast<std::size_t>((x + y) % 5)];
        }
        rows.push_back(row);
    }
    Level stalemate =
        Testing::LevelFromRows(rows, {CandyColor::Blue, CandyColor::Green, CandyColor::Orange,
                                      CandyColor::Purple, CandyColor::Red});
    // Only the tiles are taken over; the moves, the goal and the other settings remain those of
    // the endless level.
    level.tiles = std::move(stalemate.tiles);
    Begin(std::move(level));
    ASSERT_TRUE(A().Board()->PossibleSwaps().empty());

    // The owner picks a booster before its hint finds the board stuck; the other client's hint
    // does find it, out of turn, and waits.
    FixedBoosterButton lollipop(BoosterType::Lollipop);
    Replayer::EnsureOwned(lollipop);
    A().Scene()->EnableBoosterMode(lollipop);
    // Frames, not the replay's waits, which would wait on for a move to appear.
    auto runFor = [this](double seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            session->Frame();
        }
    };
    // Long enough for a hint to look for a move. Neither board may have been reshuffled by then,
    // which the empty list below confirms.
    runFor(6.0);
    EXPECT_TRUE(InSyncNow());
    EXPECT_TRUE(B().Board()->PossibleSwaps().empty());

    // When the turn passes, the new owner's hint asks for the reshuffle, and both boards make it.
    A().Scene()->DisableBoosterMode();
    // With the six seconds before, this makes 21, just past the end of A's turn, so B owns the
    // board. The next six give its hint time to act.
    runFor(15.0);
    ASSERT_EQ(&session->Owner(), &B());
    runFor(6.0);
    EXPECT_FALSE(A().Board()->PossibleSwaps().empty());
    EXPECT_TRUE(InSyncNow());
}

TEST_F(DuelTest, HundredsOfMovesWithBoostersSwitchesAndThievesKeepBothBoardsInStep) {
    Begin();
    std::mt19937 random(5);
    const BoosterType tapped[] = {BoosterType::Lollipop, BoosterType::Bomb, BoosterType::ColorBomb,
                                  BoosterType::MagicWand};
    std::map<ReplayCommand::Kind, int> applied;
    for (int step = 0; step < 240; ++step) {
        GameBoard& board = *session->Owner().Board();
        const int width = board.GetLevel().width;
        const int cells = width * board.GetLevel().height;
        ReplayCommand command;
        // Of ten draws, 0 to 5 play a swap, 6 and 7 a tapped booster, 8 a switch and 9 the thief.
        // Over 240 steps that makes about 144, 48, 24 and 24.
        const auto pick = random() % 10;
        if (pick < 6) {
            ASSERT_FALSE(board.PossibleSwaps().empty());
            const Swap swap = board.PossibleSwaps()[random() % board.PossibleSwaps().size()];
            command = {ReplayCommand::Kind::Swap, board.CellOf(swap.tileA),
                       board.CellOf(swap.tileB), 0.0};
        } else if (pick < 8) {
            // The cell is drawn before the booster type: a braced list is evaluated from left to
            // right, so the seed yields the same sequence with every compiler.
            command = {ReplayCommand::Kind::Booster,
                       static_cast<int>(random() % static_cast<unsigned>(cells)), 0, 0.0,
                       tapped[random() % 4]};
        } else if (pick == 8) {
            // A cell and its right neighbour, or the one below it on the last column.
            const int from = static_cast<int>(random() % static_cast<unsigned>(cells - width));
            // With a width of 7, cell 12 pairs with 13, but 13 ends its row and pairs with 20.
            // Leaving the last row out of the draw above keeps the lower neighbour on the board.
            const int to = from % width == width - 1 ? from + width : from + 1;
            command = {ReplayCommand::Kind::Switch, from, to, 0.0};
        } else {
            command = {ReplayCommand::Kind::Thief};
        }
        const ReplayOutcome outcome = Run(command);
        ASSERT_NE(outcome.result, "stuck") << "step " << step;
        ASSERT_TRUE(InSyncNow()) << "step " << step;
        // Commands that come to another result are not counted, so the totals below stand for
        // boosters that took effect.
        if (outcome.result == "applied") {
            ++applied[command.kind];
        }
    }
    // The lower bounds are about half of the expected counts or less, which leaves room for
    // refused commands while still showing that each kind was really played.
    EXPECT_GT(applied[ReplayCommand::Kind::Booster], 20);
    EXPECT_GT(applied[ReplayCommand::Kind::Switch], 10);
    EXPECT_GT(applied[ReplayCommand::Kind::Thief], 10);
}

// The first two neighbours, each cell with its right and then its lower neighbour, whose swap
// sets off a combination of this kind.
std::optional<ReplayCommand> FindCombo(const GameBoard& board, ComboType type) {
    const int width = board.GetLevel().width;
    const int cells = width * board.GetLevel().height;
    for (int cell = 0; cell < cells; ++cell) {
        // On the last column the right neighbour is -1, and on the last row the lower one lies
        // past the end; both are skipped. With a width of 7, cell 6 offers only 13.
        for (const int neighbour : {cell % width < width - 1 ? cell + 1 : -1, cell + width}) {
            if (neighbour >= 0 && neighbour < cells &&
                ComboDetector{}.GetComboType(board.GetTiles()[static_cast<std::size_t>(neighbour)],
                                             board.GetTiles()[static_cast<std::size_t>(cell)]) ==
                    type) {
                return ReplayCommand{ReplayCommand::Kind::Swap, cell, neighbour, 0.0};
            }
        }
    }
    return std::nullopt;
}

// The order matters as well as the contents: B's answer is the first kind in this list that its
// board still offers.
const ComboType COMBO_TYPES[] = {ComboType::TwoColorBomb,
                                 ComboType::ColorBombWithWrappedCandy,
                                 ComboType::ColorBombWithStripedCandy,
                                 ComboType::ColorBombWithCandy,
                                 ComboType::TwoWrappedCandy,
                                 ComboType::WrappedWithStripedCandy,
                                 ComboType::TwoStripedCandy};

TEST_F(DuelTest, EveryCombinationOfSpecialPiecesKeepsBothBoardsInStep) {
    // A level of the tests' own that opens with every combination side by side: each kind is
    // played first in a duel of its own, and the other player answers with any combination left,
    // or a move.
    for (const ComboType type : COMBO_TYPES) {
        const auto kind = static_cast<int>(type);
        replayer.reset();
        session.reset(); // one session at a time: the game has one manager
        Begin(Testing::LoadTestLevel(Testing::COLOUR_BOMBS), 3);
        const std::optional<ReplayCommand> first = FindCombo(*A().Board(), type);
        ASSERT_TRUE(first) << kind;
        EXPECT_EQ(Run(*first).result, "combo") << kind;
        EXPECT_GT(A().Board()->GetLocalGameState().score, 0) << kind;
        ASSERT_TRUE(InSyncNow()) << kind;

        // A combination uses up the turn just as a plain move does.
        ASSERT_EQ(&session->Owner(), &B()) << kind;
        std::optional<ReplayCommand> answer;
        for (const ComboType other : COMBO_TYPES) {
            // Once a combination is found it is kept, so later kinds in the list do not replace
            // it. If none is left, B plays an ordinary move instead.
            answer = answer ? answer : FindCombo(*B().Board(), other);
        }
        EXPECT_NE(Run(answer ? *answer : AnyMove(B())).result, "stuck") << kind;
        ASSERT_TRUE(InSyncNow()) << kind;
    }
}

} // namespace
} // namespace Tessel::Lab
