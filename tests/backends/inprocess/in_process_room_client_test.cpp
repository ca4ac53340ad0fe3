/*
 * Runs two or three clients against one service in the same process and checks what each hears and
 * in what order. Requests and messages wait in the service until Pump delivers them, so a test
 * controls when the other side learns of something. Recorders turn callbacks into lines of text,
 * where "#" precedes the actor number and "me" marks the local player. TakeLines returns the lines
 * heard so far and empties the recorder, so each check starts from the last one.
 */
#include "backends/inprocess/in_process_room_client.h"
#include "backends/inprocess/in_process_room_service.h"
#include "backends/rooms/room_recorder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Tessel::Platform::InProcess {
namespace {

using Lines = std::vector<std::string>;

constexpr int RANDOM_ROOM_TTL = 30000; // ms

// Two clients of one service, ann made first, each with a recorder attached.
class InProcessRoomClientTest : public ::testing::Test {
protected:
    // Recorders are attached before connecting so that they hear it. Their lines are then thrown
    // away, which lets tests begin with two connected clients and empty recorders.
    InProcessRoomClientTest() {
        annHeard.Attach(ann);
        beaHeard.Attach(bea);
        ann.ConnectUsingSettings();
        bea.ConnectUsingSettings();
        Pump();
        annHeard.TakeLines();
        beaHeard.TakeLines();
    }

    // The service learns the time from here, so time stands still until a test changes nowMs.
    void Pump() { service.Pump(nowMs); }

    // The lobby's random room: the first random join fails and creates it, the second joins it.
    void MeetInRandomRoom() {
        ann.JoinRandomRoom();
        Pump();
        // The options are two players, open to random joins, and how long a dropped player's place
        // is kept. With the second one false, bea's random join would not find the room.
        ann.CreateRoom("null", RoomOptions{2, true, RANDOM_ROOM_TTL});
        Pump();
        bea.JoinRandomRoom();
        Pump();
    }

    // The random room with the board, created by ann, on both clients.
    int MeetWithBoard() {
        MeetInRandomRoom();
        // The id is returned at once, but bea has no board until the next Pump.
        const int board = *ann.InstantiateRoomObject("Board", {});
        Pump();
        annHeard.TakeLines();
        beaHeard.TakeLines();
        return board;
    }

    std::vector<std::string> log;
    // Declared before the clients, which are built on it, and after the log that its callback
    // writes to.
    InProcessRoomService service{[this](std::string_view line) { log.emplace_back(line); }};
    InProcessRoomClient ann{service, "ann-id", "ann"};
    InProcessRoomClient bea{service, "bea-id", "bea"};
    Testing::RoomRecorder annHeard;
    Testing::RoomRecorder beaHeard;
    std::int64_t nowMs = 0;
};

TEST_F(InProcessRoomClientTest, AConnectWhileConnectedIsAnsweredSoTheLobbyStopsWaiting) {
    EXPECT_TRUE(ann.ConnectUsingSettings());
    Pump();
    EXPECT_EQ(annHeard.TakeLines(), Lines{"connected"});
    EXPECT_TRUE(ann.IsConnectedAndReady());
}

TEST_F(InProcessRoomClientTest, TwoClientsMeetInARandomRoomThatTheFirstCreates) {
    MeetInRandomRoom();

    EXPECT_EQ(annHeard.TakeLines(), (Lines{"join random failed 32760", "joined", "entered bea#2"}));
    EXPECT_EQ(beaHeard.TakeLines(), Lines{"joined"});
    // The creator has actor number 1 and is master, while bea joins second as number 2.
    EXPECT_TRUE(ann.IsMasterClient());
    EXPECT_FALSE(bea.IsMasterClient());
    EXPECT_EQ(bea.MasterClient()->userId, "ann-id");
    ASSERT_EQ(bea.OtherPlayers().size(), 1u);
    EXPECT_EQ(bea.OtherPlayers()[0].actorNumber, 1);
    EXPECT_EQ(bea.LocalPlayer().actorNumber, 2);
    for (const InProcessRoomClient* client : {&ann, &bea}) {
        EXPECT_EQ(client->CurrentRoom()->name, "null");
        EXPECT_EQ(client->CurrentRoom()->playerCount, 2);
        EXPECT_EQ(client->CurrentRoom()->options.playerTtl, RANDOM_ROOM_TTL);
    }
}

TEST_F(InProcessRoomClientTest, ASecretRoomIsFoundOnlyByItsNameAndTakesTwoPlayers) {
    InProcessRoomClient cat{service, "cat-id", "cat"};
    Testing::RoomRecorder catHeard;
    catHeard.Attach(cat);
    cat.ConnectUsingSettings();
    Pump();
    catHeard.TakeLines();

    // The room is kept from random joins and has no time to live.
    ann.CreateRoom("acorn", RoomOptions{2, false, std::nullopt});
    Pump();
    bea.JoinRandomRoom();
    Pump();
    bea.JoinRoom("walnut");
    Pump();
    bea.JoinRoom("acorn");
    Pump();
    cat.JoinRoom("acorn");
    Pump();
    cat.CreateRoom("acorn", RoomOptions{2, false, std::nullopt});
    Pump();

    // Bea's three tries differ by cause: no room open to random joins, no room called "walnut",
    // then success by the right name.
    EXPECT_EQ(beaHeard.TakeLines(),
              (Lines{"join random failed 32760", "join failed 32758", "joined"}));
    // The room already holds two players, so cat is refused entry, and its name is taken, so she
    // can't create it either.
    EXPECT_EQ(catHeard.TakeLines(), (Lines{"join failed 32765", "create failed 32766"}));
    EXPECT_EQ(bea.CurrentRoom()->name, "acorn");
    EXPECT_FALSE(cat.InRoom());
}

TEST_F(InProcessRoomClientTest, MessagesRunAtOnceForTheSenderAndInOrderForTheOtherWithoutAnEcho) {
    const int board = MeetWithBoard();

    ann.SendRoomMessage(board, "SetLevel", {std::string("{}"), 7});
    ann.SendRoomMessage(board, "PerformNormalMove", {10, 11});
    // Read before any Pump: ann's own handlers have already run inside the two sends, while bea's
    // recorder is still empty.
    EXPECT_EQ(annHeard.TakeLines(),
              (Lines{"SetLevel({},7) from ann#1 me", "PerformNormalMove(10,11) from ann#1 me"}));
    EXPECT_TRUE(beaHeard.lines.empty());

    Pump();
    EXPECT_EQ(beaHeard.TakeLines(),
              (Lines{"SetLevel({},7) from ann#1", "PerformNormalMove(10,11) from ann#1"}));
    // A line here would mean that the service had sent ann her own messages back, and a move would
    // be carried out twice.
    EXPECT_TRUE(annHeard.TakeLines().empty());
}

TEST_F(InProcessRoomClientTest, AReleasedCopyHearsNothingMoreWhileTheObjectStaysInTheRoom) {
    const int board = MeetWithBoard();
    // This cuts off bea's recorder, not her client, which still follows the board. She hears
    // neither the move nor the handover, yet knows that she is the new owner.
    bea.ReleaseObjectHandler(board, beaHeard);
    ann.SendRoomMessage(board, "PerformNormalMove", {10, 11});
    ann.TransferOwnership(board, bea.LocalPlayer());
    Pump();
    EXPECT_TRUE(beaHeard.TakeLines().empty());
    ASSERT_TRUE(bea.ObjectOwner(board));
    EXPECT_EQ(bea.ObjectOwner(board)->userId, "bea-id");
}

TEST_F(InProcessRoomClientTest, ANewClientHearsOfTheBoardWhenItJoins) {
    MeetInRandomRoom();
    // Bea is already in the room, so her copy arrives with the next Pump, while ann's callback
    // runs within this call. The 1 in both lines is the object's id.
    ann.InstantiateRoomObject("Board", {});
    EXPECT_EQ(annHeard.lines.back(), "created 1 Board by ann#1 me");
    Pump();
    EXPECT_EQ(beaHeard.lines.back(), "created 1 Board by ann#1");
    EXPECT_EQ(bea.ObjectOwner(1)->userId, "ann-id");
}

TEST_F(InProcessRoomClientTest, AnEventReachesBothClientsTheRaiserIncludedAfterTheRoundTrip) {
    MeetWithBoard();

    ann.RaiseEvent(1);
    // Unlike a room message, an event doesn't run at once for its sender; ann waits for the same
    // Pump as bea.
    EXPECT_TRUE(annHeard.lines.empty());
    Pump();

    EXPECT_EQ(annHeard.TakeLines(), Lines{"event 1 from ann#1 me"});
    EXPECT_EQ(beaHeard.TakeLines(), Lines{"event 1 from ann#1"});
}

TEST_F(InProcessRoomClientTest, OwnershipPassesWithANoticeOnBothAndOnlyItsOwnerMayPassIt) {
    const int board = MeetWithBoard();

    ann.TransferOwnership(board, ann.OtherPlayers()[0]);
    Pump();
    // The line names the new owner first and the former one after.
    EXPECT_EQ(annHeard.TakeLines(), Lines{"owner bea#2 after ann#1 me"});
    EXPECT_EQ(beaHeard.TakeLines(), Lines{"owner bea#2 me after ann#1"});
    EXPECT_EQ(ann.ObjectOwner(board)->userId, "bea-id");
    EXPECT_TRUE(bea.ObjectOwner(board)->isLocal);

    // Ann gave the board away above, so this second transfer is refused: neither client gets a
    // notice, the owner stays bea, and the service writes one line to the log.
    ann.TransferOwnership(board, ann.LocalPlayer());
    Pump();
    EXPECT_TRUE(annHeard.lines.empty());
    EXPECT_TRUE(beaHeard.lines.empty());
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(bea.ObjectOwner(board)->userId, "bea-id");
}

TEST_F(InProcessRoomClientTest, AHandoverMadeWhileAMoveRunsReachesTheOtherAfterTheMove) {
    const int board = MeetWithBoard();
    // This runs inside ann's SendRoomMessage, so the handover is requested before that call
    // returns. The move must already have its place in the queue by then, or bea would hear of the
    // new owner first. The ownership test keeps ann from passing on a board that isn't hers.
    annHeard.onMessage = [&](std::string_view) {
        if (ann.ObjectOwner(board)->isLocal) {
            ann.TransferOwnership(board, ann.OtherPlayers()[0]);
        }
    };

    ann.SendRoomMessage(board, "PerformNormalMove", {1, 2});
    ann.SendOutgoingCommands();
    Pump();

    EXPECT_EQ(beaHeard.TakeLines(),
              (Lines{"PerformNormalMove(1,2) from ann#1", "owner bea#2 me after ann#1"}));
}

TEST_F(InProcessRoomClientTest, ADroppedClientCatchesUpInOrderWhenItRejoins) {
    const int board = MeetWithBoard();
    service.DropConnection(bea);
    Pump();
    EXPECT_EQ(beaHeard.TakeLines(), Lines{"connection lost"});
    EXPECT_EQ(annHeard.TakeLines(), Lines{"gone bea#2 inactive"});
    // A dropped player stays in the list of others, marked inactive, but no longer counts in
    // playerCount, which falls to 1.
    ASSERT_EQ(ann.OtherPlayers().size(), 1u);
    EXPECT_TRUE(ann.OtherPlayers()[0].isInactive);
    EXPECT_EQ(ann.CurrentRoom()->playerCount, 1);

    // All three are kept for bea while she is away, and ownership can pass to her even so. They
    // reach her after "joined", in the order they were sent.
    ann.SendRoomMessage(board, "PerformNormalMove", {1, 2});
    ann.TransferOwnership(board, ann.OtherPlayers()[0]);
    ann.SendRoomMessage(board, "OnOpponentAcornThief", {});
    Pump();
    annHeard.TakeLines();
    ASSERT_TRUE(bea.ReconnectAndRejoin());
    Pump();

    EXPECT_EQ(beaHeard.TakeLines(),
              (Lines{"connected", "joined", "PerformNormalMove(1,2) from ann#1",
                     "owner bea#2 me after ann#1", "OnOpponentAcornThief() from ann#1"}));
    EXPECT_EQ(annHeard.TakeLines(), Lines{"entered bea#2"});
    EXPECT_TRUE(bea.ObjectOwner(board)->isLocal);
    // Ann's view of the owner must be refreshed along with her list of players, as both showed bea
    // as inactive before.
    EXPECT_FALSE(ann.ObjectOwner(board)->isInactive);
    EXPECT_FALSE(ann.OtherPlayers()[0].isInactive);
    // Rejoining gives bea her old place back: the same actor number, and ann stays master.
    EXPECT_EQ(bea.LocalPlayer().actorNumber, 2);
    EXPECT_FALSE(bea.IsMasterClient());
}

TEST_F(InProcessRoomClientTest, APlayerAwayLongerThanTheTimeToLiveLeavesForGoodAndCannotRejoin) {
    MeetWithBoard();
    // The time away counts from 1000, so with a time to live of 30000 the place is still kept at
    // 30999 and lost at exactly 31000.
    nowMs = 1000;
    Pump();
    service.DropConnection(bea);
    Pump();
    annHeard.TakeLines();

    nowMs = 1000 + RANDOM_ROOM_TTL - 1;
    Pump();
    EXPECT_TRUE(annHeard.lines.empty());
    nowMs = 1000 + RANDOM_ROOM_TTL;
    Pump();
    // Without "inactive" the line means that she has left for good, and she is gone from the list
    // too.
    EXPECT_EQ(annHeard.TakeLines(), Lines{"gone bea#2"});
    EXPECT_TRUE(ann.OtherPlayers().empty());

    beaHeard.TakeLines();
    // The call itself succeeds because the connection can be made again. The refusal comes later,
    // as the answer to the join.
    ASSERT_TRUE(bea.ReconnectAndRejoin());
    Pump();
    EXPECT_EQ(beaHeard.TakeLines(),
              (Lines{"connected", "join failed " + std::to_string(static_cast<int>(
                                                       RoomErrorCode::OperationNotAllowed))}));
}

TEST_F(InProcessRoomClientTest, TheMastersSceneLoadIsFollowedByThePlayersWhoSynchronise) {
    MeetInRandomRoom();
    annHeard.TakeLines();
    beaHeard.TakeLines();
    ann.SetAutomaticallySyncScene(true);
    bea.SetAutomaticallySyncScene(true);

    ann.LoadLevel("GameScene");
    // The master loads within the call, and bea follows at the next Pump.
    EXPECT_EQ(annHeard.TakeLines(), Lines{"load GameScene"});
    EXPECT_TRUE(beaHeard.lines.empty());
    Pump();
    EXPECT_EQ(beaHeard.TakeLines(), Lines{"load GameScene"});

    // Bea isn't the master, so her load concerns her alone, even though ann synchronises too.
    bea.LoadLevel("LevelScene");
    Pump();
    EXPECT_EQ(beaHeard.TakeLines(), Lines{"load LevelScene"});
    EXPECT_TRUE(annHeard.lines.empty());
}

TEST_F(InProcessRoomClientTest, SwitchingToOfflineModeDisconnectsAndThenWorksAsTheOfflineLayer) {
    MeetInRandomRoom();
    annHeard.TakeLines();

    bea.SetOfflineMode(true);
    // "joined" is left over from the meeting. The other two lines were heard during the switch
    // itself, as there has been no Pump since.
    EXPECT_EQ(beaHeard.TakeLines(), (Lines{"joined", "disconnected by request", "connected"}));
    ASSERT_TRUE(bea.CreateRoom("null", RoomOptions{}));
    // Offline, the room is joined within the call, with bea as its master and no one else in it.
    EXPECT_EQ(beaHeard.TakeLines(), Lines{"joined"});
    EXPECT_TRUE(bea.IsMasterClient());
    EXPECT_TRUE(bea.OtherPlayers().empty());

    Pump();
    // Ann learns of it from the service, which keeps bea's place for the time to live, hence
    // "inactive". Nothing more from that room may reach bea.
    EXPECT_EQ(annHeard.TakeLines(), Lines{"gone bea#2 inactive"});
    EXPECT_TRUE(beaHeard.lines.empty());
}

} // namespace
} // namespace Tessel::Platform::InProcess
