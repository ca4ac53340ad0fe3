/*
 * Checks a room layer that works without any service: what a call causes has happened, and the
 * listeners have been told, by the time the call returns, so nothing here polls or waits. A
 * recorder attached to the layer turns notices, object messages and events into lines. TakeLines
 * hands over the lines since the last take, so an expectation covers just the calls in between.
 * Refused ownership transfers show in `log` instead, and several tests require it to stay empty.
 */
#include "backends/offline/offline_room_layer.h"
#include "backends/rooms/room_recorder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Tessel::Platform::Offline {
namespace {

using Lines = std::vector<std::string>;

class OfflineRoomLayerTest : public ::testing::Test {
protected:
    OfflineRoomLayerTest() { recorder.Attach(layer); }

    // Offline mode on and the room "null" with default options, as the level map opens it.
    void OpenOfflineRoom() {
        // Offline mode has to come first, since without it there is no connection on which to open
        // a room.
        layer.SetOfflineMode(true);
        layer.CreateRoom("null", RoomOptions{});
        // Drops the "connected" and "joined" lines, so a test sees only what it causes itself.
        recorder.TakeLines();
    }

    std::vector<std::string> log;
    // The callback writes to `log`, which is declared first and so exists before the layer and
    // outlives it.
    OfflineRoomLayer layer{"ann", "ann", [this](std::string_view line) { log.emplace_back(line); }};
    Testing::RoomRecorder recorder;
};

TEST_F(OfflineRoomLayerTest, SwitchingOfflineOnConnectsAndARoomIsJoinedInsideTheCalls) {
    layer.SetOfflineMode(true);
    EXPECT_EQ(recorder.TakeLines(), Lines{"connected"});
    EXPECT_TRUE(layer.IsConnectedAndReady());

    ASSERT_TRUE(layer.CreateRoom("null", RoomOptions{}));
    EXPECT_EQ(recorder.TakeLines(), Lines{"joined"});
    ASSERT_TRUE(layer.CurrentRoom());
    EXPECT_EQ(layer.CurrentRoom()->name, "null");
    EXPECT_EQ(layer.CurrentRoom()->playerCount, 1);
    EXPECT_TRUE(layer.OtherPlayers().empty());
    // The only player in the room is also its master, with no election or notice to wait for.
    EXPECT_TRUE(layer.IsMasterClient());
    EXPECT_EQ(layer.MasterClient()->userId, "ann");
    EXPECT_TRUE(layer.LocalPlayer().isLocal);
}

TEST_F(OfflineRoomLayerTest, ObjectMessagesEventsAndScenesRunInsideTheCalls) {
    OpenOfflineRoom();
    layer.SetAutomaticallySyncScene(true);

    const std::optional<int> board = layer.InstantiateRoomObject("Board", {});
    ASSERT_TRUE(board);
    EXPECT_EQ(recorder.TakeLines(), Lines{"created 1 Board by ann#1 me"});
    EXPECT_EQ(layer.ObjectOwner(*board)->userId, "ann");

    layer.SendRoomMessage(*board, "SetLevel", {std::string("{}"), 42});
    EXPECT_EQ(recorder.TakeLines(), Lines{"SetLevel({},42) from ann#1 me"});
    layer.RaiseEvent(1);
    EXPECT_EQ(recorder.TakeLines(), Lines{"event 1 from ann#1 me"});
    layer.LoadLevel("GameScene");
    EXPECT_EQ(recorder.TakeLines(), Lines{"load GameScene"});
    EXPECT_TRUE(log.empty());
}

TEST_F(OfflineRoomLayerTest, TheNextLevelSceneMakesItsOwnBoardInTheSameRoom) {
    OpenOfflineRoom();
    const int first = *layer.InstantiateRoomObject("Board", {});
    // Only the handler of the old board goes; the room stays open and the player stays in it.
    layer.ReleaseObjectHandler(first, recorder); // the first scene and its board are gone
    recorder.TakeLines();
    const std::optional<int> second = layer.InstantiateRoomObject("Board", {});
    ASSERT_TRUE(second);
    EXPECT_EQ(recorder.TakeLines(), Lines{"created 1 Board by ann#1 me"});
    // The message has to reach the new board's handler, not the released one.
    layer.SendRoomMessage(*second, "SetLevel", {std::string("{}"), 1});
    EXPECT_EQ(recorder.TakeLines(), Lines{"SetLevel({},1) from ann#1 me"});
    EXPECT_TRUE(log.empty());
}

TEST_F(OfflineRoomLayerTest, AnEventRaisedDuringAMessageIsDeliveredRightAfterItWithinTheSend) {
    OpenOfflineRoom();
    const int board = *layer.InstantiateRoomObject("Board", {});
    // The hook runs while the message is being delivered, so RaiseEvent is called from inside
    // SendRoomMessage.
    recorder.onMessage = [&](std::string_view) { layer.RaiseEvent(2); };

    layer.SendRoomMessage(board, "PerformNormalMove", {3, 4});

    // The event's line follows the message's although no further call was made: the send delivers
    // what was raised during it before it returns.
    EXPECT_EQ(recorder.TakeLines(),
              (Lines{"created 1 Board by ann#1 me", "PerformNormalMove(3,4) from ann#1 me",
                     "event 2 from ann#1 me"}));
}

TEST_F(OfflineRoomLayerTest, MessagesTheNewCopySendsWhileBeingMadeRunOnItOnceItExists) {
    OpenOfflineRoom();
    // The factory runs inside InstantiateRoomObject, when the object has an identifier but no
    // handler yet. Messages sent to it now have to be held until the factory has returned one.
    layer.SetObjectFactory([&](const RoomObjectSpawn& spawn) {
        layer.SendRoomMessage(spawn.objectId, "SetLevel", {std::string("{}"), 1});
        layer.SendRoomMessage(spawn.objectId, "PerformNormalMove", {0, 1});
        // Added after both sends, yet expected as the first line. Had the messages run at once,
        // "made" would come last.
        recorder.lines.push_back("made");
        // The cast gives the lambda the handler interface as its return type instead of the
        // recorder's own type.
        return static_cast<RoomObjectHandler*>(&recorder);
    });

    layer.InstantiateRoomObject("Board", {});

    EXPECT_EQ(recorder.TakeLines(), (Lines{"made", "SetLevel({},1) from ann#1 me",
                                           "PerformNormalMove(0,1) from ann#1 me"}));
    EXPECT_TRUE(log.empty());
}

TEST_F(OfflineRoomLayerTest, HandingTheObjectOverIsRefusedWithoutANotice) {
    OpenOfflineRoom();
    const int board = *layer.InstantiateRoomObject("Board", {});
    recorder.TakeLines();

    // One transfer goes to the owner itself and one to a player who is not in the room. Each
    // leaves one log line and no notice, and the owner stays the same.
    layer.TransferOwnership(board, layer.LocalPlayer());
    layer.TransferOwnership(board, RoomPlayer{2, "bea", "bea"});

    EXPECT_TRUE(recorder.TakeLines().empty());
    EXPECT_EQ(log.size(), 2u);
    EXPECT_TRUE(layer.ObjectOwner(board)->isLocal);
}

TEST_F(OfflineRoomLayerTest, RandomAndNamedJoinsOpenALocalRoomThatEndsWithItsPlayer) {
    layer.SetOfflineMode(true);
    ASSERT_TRUE(layer.JoinRandomRoom());
    EXPECT_EQ(layer.CurrentRoom()->name, OfflineRoomLayer::RANDOM_ROOM_NAME);
    // The player is already in a room, so a second join is refused, and the list at the end has no
    // line for it.
    EXPECT_FALSE(layer.JoinRoom("other"));

    ASSERT_TRUE(layer.LeaveRoom(true));
    EXPECT_FALSE(layer.InRoom());
    // Leaving does not end the connection: the next join works without another "connected". It
    // opens a room under the given name, although the last room was called something else.
    ASSERT_TRUE(layer.JoinRoom("null"));
    EXPECT_EQ(layer.CurrentRoom()->name, "null");
    EXPECT_EQ(recorder.TakeLines(), (Lines{"connected", "joined", "left room", "joined"}));
}

TEST_F(OfflineRoomLayerTest, ADisconnectIsToldInsideTheCallAndOfflineModeCanConnectAgainFromIt) {
    OpenOfflineRoom();
    struct Reconnector final : RoomCallbacks {
        RoomLayer* layer = nullptr;
        // Switches offline mode on again while Disconnect is still telling its listeners, so the
        // layer has to accept a new connection from inside that call.
        void OnDisconnected(DisconnectCause) override { layer->SetOfflineMode(true); }
    } reconnector;
    reconnector.layer = &layer;
    layer.AddCallbackTarget(reconnector);

    layer.Disconnect();

    EXPECT_EQ(recorder.TakeLines(), (Lines{"disconnected by request", "connected"}));
    EXPECT_TRUE(layer.IsConnectedAndReady());
    // The new connection starts outside any room; the old room did not survive the disconnect.
    EXPECT_FALSE(layer.InRoom());
    EXPECT_TRUE(layer.CreateRoom("null", RoomOptions{}));
    EXPECT_TRUE(layer.InRoom());
}

TEST_F(OfflineRoomLayerTest, WithOfflineModeOffThereIsNothingToConnectTo) {
    EXPECT_FALSE(layer.ConnectUsingSettings());
    EXPECT_FALSE(layer.JoinRandomRoom());
    // Without a room there is no object either: the result is an empty optional.
    EXPECT_FALSE(layer.InstantiateRoomObject("Board", {}));

    layer.SetOfflineMode(true);
    layer.CreateRoom("null", RoomOptions{});
    // Switching the mode off ends the connection and the room silently, so the list below has
    // neither "left room" nor a disconnect.
    layer.SetOfflineMode(false);
    EXPECT_FALSE(layer.IsConnected());
    EXPECT_FALSE(layer.InRoom());
    EXPECT_EQ(recorder.TakeLines(), (Lines{"connected", "joined"}));
}

} // namespace
} // namespace Tessel::Platform::Offline
