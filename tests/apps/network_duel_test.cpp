// Duels through the real tessel-server whose connections end under the players: a connection
// closed while the server lives, an instance killed outright, and the end of a level in a room
// that hands its board on as the players leave.
#include "core/alert_popup.h"
#include "core/graphic.h"
#include "game/common/goal.h"
#include "game/ui/game_ui.h"
#include "play_session.h"
#include "replay.h"
#include "snapshot.h"
#include "support/cuttable_room_transport.h"
#include "support/level_builder.h"
#include "support/redis_process.h"
#include "support/server_process.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <thread>

namespace Tessel::Lab {
namespace {

using namespace Game::Common;
using Game::Scenes::GameScene;

// A level of `moves` moves whose goal is a score of `scoreGoal`.
Level DuelLevel(int moves, int scoreGoal = 1'000'000) {
    Level level = Testing::EndlessDuelLevel(LimitType::Moves, moves);
    static_cast<ReachScoreGoal&>(*level.goals.front()).score = scoreGoal;
    return level;
}

ReplayCommand AnyMove(PlaySession& session) {
    GameBoard& board = *session.Owner().Board();
    const Swap swap = board.PossibleSwaps().front();
    return {ReplayCommand::Kind::Swap, board.CellOf(swap.tileA), board.CellOf(swap.tileB), 0.0};
}

// Runs frames, a little apart in wall time as a front end's are, until `done` holds or `limit`
// seconds of game time have passed; whether it held.
template <class Done>
bool RunFramesUntil(PlaySession& session, double limit, Done done) {
    for (int frame = 0; frame < static_cast<int>(limit * 60.0); ++frame) {
        if (done()) {
            return true;
        }
        session.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

// The owner's drag of a possible swap, without waiting for the boards to settle: they do not
// while a connection is broken.
void DragAnyMove(PlaySession& session) {
    const ReplayCommand move = AnyMove(session);
    session.Owner().Drag(move.from, move.to, [&session] { session.Frame(); });
}

Core::AlertPopup* AlertOf(const PlayClient& client) {
    return client.Scene() ? dynamic_cast<Core::AlertPopup*>(client.Scene()->CurrentPopup())
                          : nullptr;
}

TEST(NetworkDuelTest, AConnectionThatClosesUnderAPlayerIsRejoinedAtOnceAndTheDuelGoesOnInSync) {
    Testing::ServerProcess server;
    auto session = PlaySession::NetworkDuel(TESSEL_TEST_ASSETS_DIR, {DuelLevel(10'000), 21},
                                            {server.RoomsUrl(), server.RoomsUrl(), "", {}, {}});
    Replayer replayer(*session);
    ASSERT_TRUE(session->Start()) << session->NetworkFailure();
    for (int move = 0; move < 2; ++move) {
        ASSERT_EQ(replayer.Run(AnyMove(*session)).result, "move");
    }
    PlayClient& b = *session->B();
    const Core::Microseconds lost = session->Now();
    session->CloseConnectionOfB();
    // B is back in the room before its opponent's wait has counted a second away, with nothing
    // shown to it, and A's wait for it is over.
    ASSERT_TRUE(RunFramesUntil(*session, 5.0, [&] {
        return b.Room().InRoom() && !session->A().Scene()->gameWaitsForReconnect;
    })) << session->NetworkFailure();
    EXPECT_LT(session->Now() - lost, Core::SecondsToMicroseconds(1.0));
    EXPECT_EQ(AlertOf(b), nullptr);
    EXPECT_FALSE(b.Scene()->gameFinished);
    EXPECT_TRUE(session->NetworkFailure().empty()) << session->NetworkFailure();
    for (int move = 0; move < 6; ++move) {
        const ReplayOutcome outcome = replayer.Run(AnyMove(*session));
        ASSERT_EQ(outcome.result, "move") << "move " << move;
        ASSERT_TRUE(InSync(*session->A().Board(), *b.Board())) << "move " << move;
    }
    EXPECT_EQ(session->A().Board()->GetCurrentLimit(), 10'000 - 8);
}

// How B's connection breaks around a move.
enum class Break {
    BeforeBsMoveReachesTheService, // B's move is written into a connection already gone
    AfterBsMoveReachedTheService,  // the service has B's move; B has heard nothing since
    WithAsMoveWrittenAndUnread,    // the service wrote A's move to B, which never read it
};

struct BreakCase {
    Break cut;
    const char* name;
};

TEST(NetworkDuelTest, AConnectionCutAroundAMoveLosesNothingAndEveryMoveRunsOnceOnBothBoards) {
    Testing::ServerProcess server;
    constexpr int LIMIT = 10'000;
    const BreakCase cases[] = {
        {Break::BeforeBsMoveReachesTheService, "B's move never reached the service"},
        {Break::AfterBsMoveReachedTheService, "B's move reached the service"},
        {Break::WithAsMoveWrittenAndUnread, "A's move was written to B and never read"},
    };
    for (const BreakCase& breaks : cases) {
        SCOPED_TRACE(breaks.name);
        Testing::CuttableRoomTransport* cut = nullptr;
        PlaySession::NetworkPlaces places{server.RoomsUrl(), server.RoomsUrl(), "", {}, {}};
        places.makeTransport = [&cut](std::string_view client) {
            auto transport = std::make_unique<Testing::CuttableRoomTransport>();
            if (client == "B") {
                cut = transport.get();
            }
            return transport;
        };
        auto session =
            PlaySession::NetworkDuel(TESSEL_TEST_ASSETS_DIR, {DuelLevel(LIMIT), 21}, places);
        Replayer replayer(*session);
        ASSERT_TRUE(session->Start()) << session->NetworkFailure();
        ASSERT_EQ(replayer.Run(AnyMove(*session)).result, "move");
        PlayClient& a = session->A();
        PlayClient& b = *session->B();
        ASSERT_FALSE(a.Board()->IsBoardMine());
        // From here the clients poll as the game does, each on its own.
        session->PollOnTheirOwn();
        int moves = 1;
        // Both boards have run `count` moves, are still and agree on whose turn it is.
        auto settled = [&](int count) {
            for (const GameBoard* board : {a.Board(), b.Board()}) {
                if (board->GetCurrentLimit() != LIMIT - count || board->CurrentlySwapping() ||
                    board->IsResolving()) {
                    return false;
                }
            }
            return a.Board()->IsBoardMine() != b.Board()->IsBoardMine();
        };
        switch (breaks.cut) {
        case Break::BeforeBsMoveReachesTheService:
            cut->Arm(Testing::CuttableRoomTransport::Cut::BeforeIt, "PerformNormalMove");
            DragAnyMove(*session);
            ++moves;
            break;
        case Break::AfterBsMoveReachedTheService:
            cut->Arm(Testing::CuttableRoomTransport::Cut::DeafenAfterIt, "PerformNormalMove");
            DragAnyMove(*session);
            ++moves;
            ASSERT_TRUE(RunFramesUntil(*session, 5.0, [&] {
                return a.Board()->GetCurrentLimit() == LIMIT - moves && a.Board()->IsBoardMine();
            }));
            cut->CutNow();
            break;
        case Break::WithAsMoveWrittenAndUnread:
            DragAnyMove(*session);
            ++moves;
            ASSERT_TRUE(RunFramesUntil(*session, 5.0, [&] { return settled(moves); }));
            cut->Deafen();
            DragAnyMove(*session);
            ++moves;
            // The service writes A's move and the hand-over to B in the turn it hands them out.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            cut->CutNow();
            break;
        }
        // B rejoins by itself; after it both boards have run every move once, in one order.
        // B says that it is reconnecting while it is, and no longer once it is back.
        const Core::Node& notice = *b.Scene()->gameUi->reconnectingNotice;
        bool noticed = false;
        const bool back = RunFramesUntil(*session, 10.0, [&] {
            noticed = noticed || notice.IsLive();
            return b.Room().InRoom() && !a.Scene()->gameWaitsForReconnect && settled(moves);
        });
        ASSERT_TRUE(back) << "limits " << a.Board()->GetCurrentLimit() << " and "
                          << b.Board()->GetCurrentLimit();
        EXPECT_TRUE(noticed);
        EXPECT_FALSE(notice.IsLive());
        EXPECT_TRUE(InSync(*a.Board(), *b.Board()));
        EXPECT_EQ(AlertOf(b), nullptr);
        EXPECT_FALSE(b.Scene()->gameFinished);
        for (int more = 0; more < 2; ++more) {
            DragAnyMove(*session);
            ++moves;
            ASSERT_TRUE(RunFramesUntil(*session, 5.0, [&] { return settled(moves); }));
            EXPECT_TRUE(InSync(*a.Board(), *b.Board())) << "move " << moves;
        }
    }
}

TEST(NetworkDuelTest, ADuelWhoseInstanceIsKilledTellsBothPlayersAndTheyDuelOnTheOtherInstance) {
    Testing::RedisProcess redis;
    const std::vector<std::string> shared{"--redis", redis.Url(), "--redis-entry-lifetime", "2"};
    Testing::ServerProcess one(shared);
    Testing::ServerProcess two(shared);
    // A makes the random room on the first instance; B comes through the second and is sent on.
    auto session = PlaySession::NetworkDuel(TESSEL_TEST_ASSETS_DIR, {DuelLevel(10'000), 21},
                                            {one.RoomsUrl(), two.RoomsUrl(), "", {}, {}});
    Replayer replayer(*session);
    ASSERT_TRUE(session->Start()) << session->NetworkFailure();
    ASSERT_EQ(replayer.Run(AnyMove(*session)).result, "move");
    std::vector<std::string> lobbies;
    for (const auto& client : session->Clients()) {
        client->Scenes().RegisterScene(
            "MultiplayerScene",
            [&lobbies, name = client->Name()](Core::Node&) { lobbies.push_back(name); });
    }

    // From here the clients poll as the game does, each hearing at once that its connection ended.
    session->PollOnTheirOwn();
    ASSERT_EQ(::kill(one.Pid(), SIGKILL), 0);
    const auto killed = std::chrono::steady_clock::now();
    const Core::Microseconds killedAt = session->Now();
    // Each tries to rejoin, a few times, and then says that its duel is gone.
    ASSERT_TRUE(RunFramesUntil(*session, GameScene::DISCONNECTED_PLAYER_TTL,
                               [&] { return AlertOf(session->A()) && AlertOf(*session->B()); }));
    EXPECT_LT(session->Now() - killedAt,
              Core::SecondsToMicroseconds(GameScene::DISCONNECTED_PLAYER_TTL));
    EXPECT_LT(std::chrono::steady_clock::now() - killed,
              std::chrono::seconds(GameScene::DISCONNECTED_PLAYER_TTL));
    for (const auto& client : session->Clients()) {
        Core::AlertPopup& alert = *AlertOf(*client);
        EXPECT_EQ(alert.titleText->GetText(), "Error") << client->Name();
        EXPECT_NE(alert.bodyText->GetText().find("room service"), std::string::npos)
            << client->Name() << ": " << alert.bodyText->GetText();
        EXPECT_TRUE(client->Scene()->gameFinished) << client->Name();
        alert.Close();
    }
    ASSERT_TRUE(RunFramesUntil(*session, 3.0, [&] { return lobbies.size() == 2; }));

    // B's own instance lives: B connects to it again and makes a new room there.
    PlayClient& b = *session->B();
    ASSERT_TRUE(b.Room().ConnectUsingSettings());
    ASSERT_TRUE(RunFramesUntil(*session, 5.0, [&] { return b.Room().IsConnectedAndReady(); }));
    Platform::RoomOptions options;
    options.maxPlayers = 2;
    options.playerTtl = 30000;
    ASSERT_TRUE(b.Room().CreateRoom("null", options));
    ASSERT_TRUE(RunFramesUntil(*session, 5.0, [&] { return b.Room().InRoom(); }));
    EXPECT_EQ(session->NetworkSessionOf(b)->CurrentServiceUrl(), two.RoomsUrl());
    // A new pair plays its duel through that instance in sync.
    auto again = PlaySession::NetworkDuel(TESSEL_TEST_ASSETS_DIR, {DuelLevel(10'000), 22},
                                          {two.RoomsUrl(), two.RoomsUrl(), "again", {}, {}});
    Replayer againReplayer(*again);
    ASSERT_TRUE(again->Start()) << again->NetworkFailure();
    for (int move = 0; move < 3; ++move) {
        ASSERT_EQ(againReplayer.Run(AnyMove(*again)).result, "move");
        EXPECT_TRUE(InSync(*again->A().Board(), *again->B()->Board()));
    }
}

TEST(NetworkDuelTest, BothClientsKeepTheBoardsLastOwnerAfterTheEndWhoeverLeavesTheRoomFirst) {
    Testing::ServerProcess server;
    // In a secret room a player who leaves goes for good, and the room hands a board it held to
    // the player left in it. Four moves end the level with the master to move.
    for (const int moves : {4, 5}) {
        auto session = PlaySession::NetworkDuel(
            TESSEL_TEST_ASSETS_DIR, {DuelLevel(moves), 21},
            {server.RoomsUrl(), server.RoomsUrl(), "friends-" + std::to_string(moves), {}, {}});
        Replayer replayer(*session);
        ASSERT_TRUE(session->Start()) << session->NetworkFailure();
        for (int move = 0; move < moves; ++move) {
            ASSERT_EQ(replayer.Run(AnyMove(*session)).result, "move") << moves;
        }
        ASSERT_EQ(session->A().AnnouncedEnd(), "loss") << moves;
        // Long after both have left the room.
        replayer.Run({ReplayCommand::Kind::Wait, 0, 0, 3.0});
        const GameBoard& a = *session->A().Board();
        const GameBoard& b = *session->B()->Board();
        EXPECT_FALSE(session->A().Room().InRoom());
        EXPECT_FALSE(session->B()->Room().InRoom());
        EXPECT_NE(a.IsBoardMine(), b.IsBoardMine()) << moves;
        EXPECT_EQ(a.IsBoardMine(), moves % 2 == 0) << moves;
        EXPECT_TRUE(InSync(a, b)) << moves;
    }
}

} // namespace
} // namespace Tessel::Lab
