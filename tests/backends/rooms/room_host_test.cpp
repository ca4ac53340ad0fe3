/*
 * Drives a RoomHost by hand: a test opens connections, passes requests to Handle and takes the
 * deliveries queued for each connection. Most tests turn those deliveries into short lines through
 * Line and compare whole lists, so a missing, extra or misplaced delivery fails. Time moves only
 * through Tick, which lets the tests stop just short of a time to live. RoomHostTest runs a host
 * without a policy, and RoomPolicyTest and the tests after it give the host limits on players,
 * rooms, senders, names or times to live.
 */
#include "backends/rooms/room_host.h"

#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Tessel::Platform::Rooms {
namespace {

// Gives the nickname and the actor number, as in "bea#2", with " inactive" added for a player who
// is away but still has a place in the room.
std::string Describe(const RoomPlayer& player) {
    return player.nickName + "#" + std::to_string(player.actorNumber) +
           (player.isInactive ? " inactive" : "");
}

// One delivery as a short line.
struct Line {
    // std::visit needs a matching operator for every alternative of RoomDelivery, so a new kind of
    // delivery does not compile here until it gets its own line.
    std::string operator()(const ConnectedDelivery&) const { return "connected"; }
    std::string operator()(const DisconnectedDelivery&) const { return "disconnected"; }
    // Reads, for example, "rejoined duel as 2, master 1": the first number is the receiver's own
    // actor number, the second the master's.
    std::string operator()(const JoinedRoomDelivery& joined) const {
        return std::string(joined.isRejoin ? "rejoined " : "joined ") + joined.room.name + " as " +
               std::to_string(joined.localActorNumber) + ", master " +
               std::to_string(joined.masterActorNumber);
    }
    std::string operator()(const LeftRoomDelivery&) const { return "left room"; }
    std::string operator()(const PlayerEnteredDelivery& entered) const {
        return "entered " + Describe(entered.player);
    }
    std::string operator()(const PlayerLeftDelivery& left) const {
        return "gone " + Describe(left.player);
    }
    std::string operator()(const MasterSwitchedDelivery& switched) const {
        return "master " + Describe(switched.newMaster);
    }
    // Prints the code as a number, so an expected line either spells the number out or casts the
    // enumerator in the same way.
    std::string operator()(const OperationFailedDelivery& failed) const {
        return "failed " + std::to_string(static_cast<int>(failed.code));
    }
    std::string operator()(const ObjectCreatedDelivery& created) const {
        return "created " + std::to_string(created.object.objectId) + " " +
               created.object.templateName + " by " + Describe(created.object.creator) +
               " owned by " + Describe(created.object.owner);
    }
    // The previous owner is optional and reads "none" when there is not one.
    std::string operator()(const OwnerChangedDelivery& changed) const {
        return "owner " + Describe(changed.newOwner) + " after " +
               (changed.previousOwner ? Describe(*changed.previousOwner) : "none");
    }
    std::string operator()(const RoomMessageDelivery& message) const {
        return "message " + message.name + " from " + Describe(message.sender);
    }
    std::string operator()(const RoomEventDelivery& event) const {
        return "event " + std::to_string(event.code) + " from " + Describe(event.sender);
    }
    std::string operator()(const LoadSceneDelivery& load) const { return "load " + load.sceneName; }
};

// The fixture for a host without limits. Every line the host logs is collected in log, so a test
// can tell a request that was refused with a log line from one that was answered.
class RoomHostTest : public ::testing::Test {
protected:
    // A connection with a session for `user`, whose "connected" is already taken.
    ConnectionId Connect(const std::string& user) {
        const ConnectionId id = host.OpenConnection();
        // The user's name serves as the nickname too, so the lines show the name the test
        // connected with.
        host.Handle(id, ConnectRequest{user, user});
        // Takes the "connected" line, so that later lists start with what the test itself causes.
        Heard(id);
        return id;
    }

    // Empties the connection's queue and returns it as lines in order. Each call therefore shows
    // only what has arrived since the last one, and a test also calls it just to discard what its
    // setup caused.
    std::vector<std::string> Heard(ConnectionId id) {
        std::vector<RoomDelivery> deliveries;
        host.TakeDeliveries(id, deliveries);
        std::vector<std::string> lines;
        for (const RoomDelivery& delivery : deliveries) {
            lines.push_back(std::visit(Line{}, delivery));
        }
        return lines;
    }

    // Takes the time to live before the visibility, the other way round from RoomOptions, so that
    // visibility can default to true.
    static RoomOptions Options(int maxPlayers, int playerTtl, bool isVisible = true) {
        return RoomOptions{maxPlayers, isVisible, playerTtl};
    }

    // Declared before host so that it exists before the host can log and outlives it.
    std::vector<std::string> log;
    RoomHost host{[this](std::string_view line) { log.emplace_back(line); }};
};

TEST_F(RoomHostTest, ARandomJoinTakesTheFirstListedRoomWithAFreePlaceInCreationOrder) {
    // The two oldest rooms must both be passed over: "hidden" has a free place but is not listed,
    // and "full" is listed but has room for its creator only.
    host.Handle(Connect("ann"), CreateRoomRequest{"hidden", Options(2, 0, false)});
    host.Handle(Connect("bea"), CreateRoomRequest{"full", Options(1, 0)});
    host.Handle(Connect("cat"), CreateRoomRequest{"first", Options(2, 0)});
    host.Handle(Connect("dan"), CreateRoomRequest{"second", Options(2, 0)});

    const ConnectionId eve = Connect("eve");
    host.Handle(eve, JoinRandomRoomRequest{});
    EXPECT_EQ(Heard(eve), (std::vector<std::string>{"joined first as 2, master 1"}));
    // Eve took the last place in "first", so the search moves on to "second".
    const ConnectionId fay = Connect("fay");
    host.Handle(fay, JoinRandomRoomRequest{});
    EXPECT_EQ(Heard(fay), (std::vector<std::string>{"joined second as 2, master 1"}));
    // Each listed room is full by now, and the free place in "hidden" does not count, so the join
    // fails.
    const ConnectionId gil = Connect("gil");
    host.Handle(gil, JoinRandomRoomRequest{});
    EXPECT_EQ(Heard(gil), (std::vector<std::string>{"failed 32760"}));
}

TEST_F(RoomHostTest, AFreshJoinerHearsOfTheObjectWithItsCurrentOwner) {
    const ConnectionId ann = Connect("ann");
    const ConnectionId bea = Connect("bea");
    const ConnectionId cat = Connect("cat");
    host.Handle(ann, CreateRoomRequest{"duel", Options(3, 0)});
    host.Handle(ann, InstantiateRequest{1, "Board", {}});
    host.Handle(bea, JoinRoomRequest{"duel"});
    // Actor numbers follow the order of joining, so 2 is bea. She becomes the owner while ann
    // stays the master.
    host.Handle(ann, TransferOwnershipRequest{1, 2});
    host.Handle(cat, JoinRoomRequest{"duel"});

    // The object was created before cat joined, yet cat is told of it, with ann as creator and bea
    // as owner. The change of owner is already in that one delivery, so no "owner" line follows.
    EXPECT_EQ(Heard(cat), (std::vector<std::string>{"joined duel as 3, master 1",
                                                    "created 1 Board by ann#1 owned by bea#2"}));
    // Bea was there when the owner changed, so she first hears of the object as ann's and then of
    // the change.
    EXPECT_EQ(Heard(bea), (std::vector<std::string>{"joined duel as 2, master 1",
                                                    "created 1 Board by ann#1 owned by ann#1",
                                                    "owner bea#2 after ann#1", "entered cat#3"}));
}

// One refused request. The sender is a name rather than an id, because the connections are opened
// only when the test runs.
struct Refusal {
    const char* name; // names the case
    const char* sender;
    RoomRequest request;
};

// The room "duel" holds ann (actor 1, master, owner of object 1) and bea (actor 2); cat is
// connected but in no room.
class RoomHostRefusalTest : public RoomHostTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RoomHostRefusalTest, ARefusedRequestIsLoggedAndChangesNothing) {
    const ConnectionId ann = Connect("ann");
    const ConnectionId bea = Connect("bea");
    const ConnectionId cat = Connect("cat");
    host.Handle(ann, CreateRoomRequest{"duel", Options(2, 0)});
    host.Handle(ann, InstantiateRequest{1, "Board", {}});
    host.Handle(bea, JoinRoomRequest{"duel"});
    // Discards what the setup caused, so that the empty lists below speak of the refused request
    // alone. Connect has already done this for cat.
    Heard(ann);
    Heard(bea);
    const std::map<std::string, ConnectionId> senders{{"ann", ann}, {"bea", bea}, {"cat", cat}};

    host.Handle(senders.at(GetParam().sender), GetParam().request);

    // One log line and nothing delivered to anyone, not even to the sender.
    EXPECT_EQ(log.size(), 1u);
    EXPECT_TRUE(Heard(ann).empty());
    EXPECT_TRUE(Heard(bea).empty());
    EXPECT_TRUE(Heard(cat).empty());
    // A valid transfer then shows that the state is intact: it works only if object 1 still exists
    // and ann still owns it.
    host.Handle(ann, TransferOwnershipRequest{1, 2});
    EXPECT_EQ(Heard(bea), (std::vector<std::string>{"owner bea#2 after ann#1"}));
}

// Actor 9 and object 7 do not exist in the room. The second object asks for the unused id 2, so a
// clash of ids is not what refuses it.
INSTANTIATE_TEST_SUITE_P(
    Requests, RoomHostRefusalTest,
    ::testing::Values(Refusal{"TransferByANonOwner", "bea", TransferOwnershipRequest{1, 1}},
                      Refusal{"TransferToSomeoneOutsideTheRoom", "ann",
                              TransferOwnershipRequest{1, 9}},
                      Refusal{"TransferToTheOwnerItself", "ann", TransferOwnershipRequest{1, 1}},
                      Refusal{"TransferOfAnUnknownObject", "ann", TransferOwnershipRequest{7, 2}},
                      Refusal{"ASecondObject", "bea", InstantiateRequest{2, "Board", {}}},
                      Refusal{"MessageOnAnUnknownObject", "ann", RoomMessageRequest{7, "Move", {}}},
                      Refusal{"MessageFromOutsideARoom", "cat", RoomMessageRequest{1, "Move", {}}},
                      Refusal{"EventFromOutsideARoom", "cat", RaiseEventRequest{1}},
                      Refusal{"ObjectFromOutsideARoom", "cat", InstantiateRequest{3, "Board", {}}},
                      Refusal{"SceneLoadByANonMaster", "bea", LoadSceneRequest{"GameScene"}},
                      Refusal{"LeaveFromOutsideARoom", "cat", LeaveRoomRequest{}}),
    [](const ::testing::TestParamInfo<Refusal>& refusal) {
        // GoogleTest builds the test names from this, so each name has to be unique and made of
        // letters, digits and underscores.
        return std::string(refusal.param.name);
    });

TEST_F(RoomHostTest, WhenTheMasterLeavesForGoodTheLowestActivePlayerTakesOverWithTheObject) {
    const ConnectionId ann = Connect("ann");
    const ConnectionId bea = Connect("bea");
    const ConnectionId cat = Connect("cat");
    host.Handle(ann, CreateRoomRequest{"trio", Options(3, 1000)});
    host.Handle(ann, InstantiateRequest{1, "Board", {}});
    host.Handle(bea, JoinRoomRequest{"trio"});
    host.Handle(cat, JoinRoomRequest{"trio"});
    Heard(bea);
    Heard(cat);

    // Bea becomes inactive and keeps her place for 1000 milliseconds, but she can no longer become
    // master.
    host.ConnectionDropped(bea);
    // With false the player leaves for good, so the line reads "gone ann#1" without "inactive".
    // With true, as in later tests, the player's place is kept for the time to live.
    host.Handle(ann, LeaveRoomRequest{false});

    // The order matters: the player goes, then the master changes, then the object passes to the
    // new master. Cat is chosen although bea has the lower number, because bea is inactive.
    const std::vector<std::string> succession{"gone ann#1", "master cat#3",
                                              "owner cat#3 after ann#1"};
    std::vector<std::string> catHeard{"gone bea#2 inactive"};
    catHeard.insert(catHeard.end(), succession.begin(), succession.end());
    EXPECT_EQ(Heard(cat), catHeard);

    // Bea returns on a new connection and is known again by her user name, so she gets her old
    // actor number 2.
    const ConnectionId beaAgain = Connect("bea");
    host.Handle(beaAgain, RejoinRoomRequest{"trio"});
    // What happened while she was away was kept for her and follows the "rejoined" line, which
    // already names the current master.
    std::vector<std::string> beaHeard{"rejoined trio as 2, master 3"};
    beaHeard.insert(beaHeard.end(), succession.begin(), succession.end());
    EXPECT_EQ(Heard(beaAgain), beaHeard);
    // Cat stays master although an active player with a lower number is back; coming back changes
    // no master here.
    EXPECT_EQ(Heard(cat), (std::vector<std::string>{"entered bea#2"}));
}

TEST_F(RoomHostTest, WhatADroppedConnectionHadNotTakenReachesItsPlayerAfterTheRejoin) {
    const ConnectionId ann = Connect("ann");
    const ConnectionId bea = Connect("bea");
    host.Handle(ann, CreateRoomRequest{"duel", Options(2, 1000)});
    host.Handle(ann, InstantiateRequest{1, "Board", {}});
    host.Handle(bea, JoinRoomRequest{"duel"});
    Heard(ann);
    Heard(bea);
    // Bea does not take this message before her connection drops, so it is still waiting in her
    // queue.
    host.Handle(ann, RoomMessageRequest{1, "Move", {}});

    host.ConnectionDropped(bea);
    // Sent while bea is away, so it has to be kept behind "Move".
    host.Handle(ann, RoomMessageRequest{1, "Swap", {}});
    const ConnectionId beaAgain = Connect("bea");
    host.Handle(beaAgain, RejoinRoomRequest{"duel"});

    EXPECT_EQ(Heard(beaAgain),
              (std::vector<std::string>{"rejoined duel as 2, master 1", "message Move from ann#1",
                                        "message Swap from ann#1"}));
    // Ann's list holds neither of her own messages, because a message is not delivered to its
    // sender.
    EXPECT_EQ(Heard(ann), (std::vector<std::string>{"gone bea#2 inactive", "entered bea#2"}));
}

TEST_F(RoomHostTest, ARoomIsRemovedOnlyOnceNoPlayerIsLeftActiveOrInactive) {
    const ConnectionId ann = Connect("ann");
    const ConnectionId bea = Connect("bea");
    host.Handle(ann, CreateRoomRequest{"kept", Options(2, 1000)});
    host.Handle(bea, JoinRoomRequest{"kept"});
    // Both players leave with the option to return, so they become inactive and the room stays.
    host.Handle(ann, LeaveRoomRequest{true});
    host.Handle(bea, LeaveRoomRequest{true});
    EXPECT_TRUE(host.HasRoom("kept"));
    // One millisecond short of the 1000 for which the two places are kept.
    host.Tick(999);
    EXPECT_TRUE(host.HasRoom("kept"));
    host.Tick(1000);
    EXPECT_FALSE(host.HasRoom("kept"));

    host.Handle(ann, CreateRoomRequest{"brief", Options(2, 0)});
    // A time to live of 0 keeps no place even for a player who may return, so the room goes at
    // once, without a Tick.
    host.Handle(ann, LeaveRoomRequest{true});
    EXPECT_FALSE(host.HasRoom("brief"));
    EXPECT_EQ(host.RoomCount(), 0u);
}

TEST_F(RoomHostTest, AConnectionWithoutAUserIsRefusedAndForgotten) {
    const ConnectionId nobody = host.OpenConnection();
    // The first field, the user, is empty; a nickname alone does not make a session.
    host.Handle(nobody, ConnectRequest{"", "ghost"});
    std::vector<RoomDelivery> deliveries;
    host.TakeDeliveries(nobody, deliveries);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(std::get<DisconnectedDelivery>(deliveries[0]).cause, DisconnectCause::ServiceRefused);

    host.Handle(nobody, JoinRandomRoomRequest{});
    // The log holds a single line for both requests together, and the second request is not
    // answered with any delivery.
    EXPECT_EQ(log.size(), 1u);
    EXPECT_TRUE(Heard(nobody).empty());
}

TEST_F(RoomHostTest, ARoomWhosePlayersAreAllAwayTakesNoRandomJoinAndDoesNotHoldItsName) {
    const ConnectionId ann = Connect("ann");
    const ConnectionId bea = Connect("bea");
    host.Handle(ann, CreateRoomRequest{"null", Options(2, 1000)});
    host.Handle(bea, JoinRandomRoomRequest{});
    Heard(ann);
    Heard(bea);
    host.ConnectionDropped(ann);
    host.ConnectionDropped(bea);

    const ConnectionId cat = Connect("cat");
    // The only room holds two inactive players, so there is nobody to meet in it and the join
    // fails.
    host.Handle(cat, JoinRandomRoomRequest{});
    EXPECT_EQ(Heard(cat), (std::vector<std::string>{"failed 32760"}));
    // The old room still exists under the name "null", but with all its players away it no longer
    // stops a new room from taking that name.
    host.Handle(cat, CreateRoomRequest{"null", Options(2, 1000)});
    EXPECT_EQ(Heard(cat), (std::vector<std::string>{"joined null as 1, master 1"}));
    const ConnectionId dan = Connect("dan");
    host.Handle(dan, JoinRandomRoomRequest{});
    EXPECT_EQ(Heard(dan), (std::vector<std::string>{"joined null as 2, master 1"}));

    // The players who were away still come back to their own room.
    const ConnectionId annAgain = Connect("ann");
    host.Handle(annAgain, RejoinRoomRequest{"null"});
    // Two rooms share the name by now, and ann lands in the one that kept her place. She was
    // master when she dropped, so she hears in turn that bea took over, that bea went away too,
    // and that she is master again as the only active player.
    EXPECT_EQ(Heard(annAgain),
              (std::vector<std::string>{"rejoined null as 1, master 2", "master bea#2",
                                        "gone bea#2 inactive", "master ann#1"}));
    // Cat hears only of dan, so nothing from the older room of the same name reaches the newer
    // one.
    EXPECT_EQ(Heard(cat), (std::vector<std::string>{"entered dan#2"}));
}

TEST_F(RoomHostTest, AFullRoomDoesNotHoldItsNameSoTheNextPairMeetsInARoomOfTheSameName) {
    const ConnectionId ann = Connect("ann");
    host.Handle(ann, CreateRoomRequest{"null", Options(2, 30000)});
    // Bea takes the second and last place, which frees the name for another room.
    host.Handle(Connect("bea"), JoinRandomRoomRequest{});
    Heard(ann);

    const ConnectionId cat = Connect("cat");
    host.Handle(cat, CreateRoomRequest{"null", Options(2, 30000)});
    EXPECT_EQ(Heard(cat), (std::vector<std::string>{"joined null as 1, master 1"}));
    // While cat waits, its room holds the name, and a join by name finds it.
    const ConnectionId dan = Connect("dan");
    host.Handle(dan, CreateRoomRequest{"null", Options(2, 30000)});
    EXPECT_EQ(Heard(dan),
              (std::vector<std::string>{"failed " + std::to_string(static_cast<int>(
                                                        RoomErrorCode::GameIdAlreadyExists))}));
    host.Handle(dan, JoinRoomRequest{"null"});
    EXPECT_EQ(Heard(dan), (std::vector<std::string>{"joined null as 2, master 1"}));
    // Dan joined cat's room, not the full one, so ann hears of nobody.
    EXPECT_EQ(Heard(ann), std::vector<std::string>{});

    const ConnectionId eve = Connect("eve");
    // Both rooms of that name are full now. The join by name then fails with GameFull rather than
    // picking either of them.
    host.Handle(eve, JoinRoomRequest{"null"});
    EXPECT_EQ(Heard(eve), (std::vector<std::string>{"failed " + std::to_string(static_cast<int>(
                                                                    RoomErrorCode::GameFull))}));
}

TEST_F(RoomHostTest, TheMasterPassesOnWhenItGoesAwayOrItsTimeToLiveEnds) {
    const ConnectionId ann = Connect("ann");
    const ConnectionId bea = Connect("bea");
    host.Handle(ann, CreateRoomRequest{"duel", Options(2, 1000)});
    host.Handle(bea, JoinRoomRequest{"duel"});
    Heard(bea);
    host.ConnectionDropped(ann);
    // The change of master comes with the drop itself and does not wait for the time to live to
    // end.
    EXPECT_EQ(Heard(bea), (std::vector<std::string>{"gone ann#1 inactive", "master bea#2"}));

    const ConnectionId cat = Connect("cat");
    const ConnectionId dan = Connect("dan");
    host.Handle(cat, CreateRoomRequest{"trio", Options(3, 1000)});
    host.Handle(dan, JoinRoomRequest{"trio"});
    // Leaving with the option to return has the same effect as a dropped connection: the player
    // turns inactive and the master passes on.
    host.Handle(cat, LeaveRoomRequest{true});
    EXPECT_EQ(Heard(dan), (std::vector<std::string>{"joined trio as 2, master 1",
                                                    "gone cat#1 inactive", "master dan#2"}));
    host.Tick(1000);
    // When the time to live ends, cat is gone for good, and the line has no "inactive". No
    // "master" line follows, because dan took over earlier.
    EXPECT_EQ(Heard(dan), (std::vector<std::string>{"gone cat#1"}));
}

TEST_F(RoomHostTest, AConnectOnAConnectedSessionIsAnsweredThatItIsConnected) {
    const ConnectionId ann = Connect("ann");
    // A repeated connect is no refusal: it is answered with "connected" again and leaves no log
    // line.
    host.Handle(ann, ConnectRequest{"ann", "ann"});
    EXPECT_EQ(Heard(ann), (std::vector<std::string>{"connected"}));
    EXPECT_TRUE(log.empty());
}

// A host as an open service runs it: two players a room, one room, board messages from the
// owner, the level and the end events from the master. The room "duel" holds ann (actor 1,
// master, owner of object 1) and bea (actor 2).
class RoomPolicyTest : public ::testing::Test {
protected:
    RoomPolicyTest() {
        // Keeps the connection and the code of each refusal in order, so that a test can tell why
        // a request was turned down and not just that it was.
        host.SetRefusalSink([this](ConnectionId id, RefusalCode code, std::string_view) {
            refusals.emplace_back(id, code);
        });
        for (ConnectionId* id : {&ann, &bea, &cat}) {
            *id = host.OpenConnection();
        }
        host.Handle(ann, ConnectRequest{"ann", "ann"});
        host.Handle(bea, ConnectRequest{"bea", "bea"});
        host.Handle(cat, ConnectRequest{"cat", "cat"});
        // Asks for five players, more than the policy's two, so that a test can see which number
        // holds.
        host.Handle(ann, CreateRoomRequest{"duel", RoomOptions{5, true, 1000}});
        host.Handle(ann, InstantiateRequest{1, "GameBoard", {}});
        host.Handle(bea, JoinRoomRequest{"duel"});
        // Called only to empty the queues, so that later counts leave out the setup.
        Count(ann);
        Count(bea);
        Count(cat);
    }

    // How many deliveries the connection has waiting; takes them.
    std::size_t Count(ConnectionId id) {
        std::vector<RoomDelivery> deliveries;
        host.TakeDeliveries(id, deliveries);
        return deliveries.size();
    }

    // The policy in order: two players a room, one room, messages from the object's owner only,
    // "SetLevel" from the master instead, and event codes 1 and 2 from the master. The last two,
    // left empty here, are the longest time to live and the name kept for random rooms; later
    // tests set them.
    RoomHost host{{}, RoomPolicy{2, 1, true, {"SetLevel"}, {1, 2}, {}, {}}};
    ConnectionId ann = 0;
    ConnectionId bea = 0;
    ConnectionId cat = 0;
    std::vector<std::pair<ConnectionId, RefusalCode>> refusals;
};

TEST_F(RoomPolicyTest, OnlyTheOwnerMovesAndOnlyTheMasterSetsTheLevelOrEndsIt) {
    using Refused = std::vector<std::pair<ConnectionId, RefusalCode>>;
    host.Handle(bea, RoomMessageRequest{1, "PerformNormalMove", {1, 2}});
    // Bea is neither owner nor master, and the refusal says NotMaster: a message listed in the
    // policy is checked against the master, not the owner.
    host.Handle(bea, RoomMessageRequest{1, "SetLevel", {std::string("{}"), 1}});
    host.Handle(bea, RaiseEventRequest{1});
    host.Handle(bea, RaiseEventRequest{2});
    EXPECT_EQ(refusals, (Refused{{bea, RefusalCode::NotOwner},
                                 {bea, RefusalCode::NotMaster},
                                 {bea, RefusalCode::NotMaster},
                                 {bea, RefusalCode::NotMaster}}));
    EXPECT_EQ(Count(ann), 0u);
    EXPECT_EQ(Count(bea), 0u);

    // Other events are anyone's; the master sets the level whoever owns the board.
    host.Handle(bea, RaiseEventRequest{9});
    host.Handle(ann, TransferOwnershipRequest{1, 2});
    host.Handle(bea, RoomMessageRequest{1, "PerformNormalMove", {1, 2}});
    // Ann has given the board away by now but is still master, so this passes while an ordinary
    // move from her would not.
    host.Handle(ann, RoomMessageRequest{1, "SetLevel", {std::string("{}"), 1}});
    host.Handle(ann, RaiseEventRequest{1});
    EXPECT_EQ(refusals.size(), 4u);
    // Events and changes of owner reach everyone in the room, the sender included, while a message
    // skips its sender. So bea counts her own event 9 but not her own move, and ann does not count
    // her own SetLevel.
    EXPECT_EQ(Count(bea), 4u); // event 9, owner, SetLevel, event 1
    EXPECT_EQ(Count(ann), 4u); // event 9, owner, the move, event 1
}

TEST_F(RoomPolicyTest, ARoomTakesTwoPlayersWhateverItsCreatorAskedAndTheServiceItsMostRooms) {
    // Cat would be the third player. The creator asked for five places, but the policy's two
    // decide.
    host.Handle(cat, JoinRoomRequest{"duel"});
    std::vector<RoomDelivery> heard;
    host.TakeDeliveries(cat, heard);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(std::get<OperationFailedDelivery>(heard[0]).code, RoomErrorCode::GameFull);

    host.Handle(cat, CreateRoomRequest{"second", RoomOptions{2, true, 0}});
    // TakeDeliveries replaces what the vector held, so the size is 1 again and not 2.
    host.TakeDeliveries(cat, heard);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(std::get<OperationFailedDelivery>(heard[0]).code, RoomErrorCode::ServiceFull);
}

TEST(RoomPolicyNameTest, OnlyAListedRoomTakesTheRandomRoomsName) {
    // The last field sets "null" aside as the name of the rooms that random joiners meet in.
    RoomHost host{{}, RoomPolicy{2, {}, false, {}, {}, {}, "null"}};
    const ConnectionId ann = host.OpenConnection();
    const ConnectionId bea = host.OpenConnection();
    host.Handle(ann, ConnectRequest{"ann", "ann"});
    host.Handle(bea, ConnectRequest{"bea", "bea"});
    std::vector<RoomDelivery> heard;
    // Takes the "connected" delivery, so that the next take holds only the answer to the create
    // request.
    host.TakeDeliveries(ann, heard);
    host.Handle(ann, CreateRoomRequest{"null", RoomOptions{2, false, 30000}});
    host.TakeDeliveries(ann, heard);
    ASSERT_EQ(heard.size(), 1u);
    // The refusal uses the code for a name in use, although no room of that name exists yet.
    EXPECT_EQ(std::get<OperationFailedDelivery>(heard[0]).code, RoomErrorCode::GameIdAlreadyExists);
    EXPECT_FALSE(host.HasRoom("null"));

    // The random joiners still make their room, and a secret room of another name is made.
    host.Handle(ann, CreateRoomRequest{"null", RoomOptions{2, true, 30000}});
    // Only the whole name is kept back: "nullity" begins with "null" and may still be unlisted.
    host.Handle(bea, CreateRoomRequest{"nullity", RoomOptions{2, false, 30000}});
    EXPECT_TRUE(host.HasRoom("null"));
    EXPECT_TRUE(host.HasRoom("nullity"));
}

TEST(RoomPolicyTtlTest, ARoomKeepsItsDroppedPlayersNoLongerThanTheServiceAllows) {
    struct Case {
        std::optional<int> asked; // milliseconds
        std::int64_t kept;        // milliseconds the deserted room stays
    };
    // No wish counts as 0, wishes up to the limit of 30000 stand as they are, and the largest
    // 32-bit number is cut down to 30000.
    for (const Case& c : {Case{std::nullopt, 0}, Case{1000, 1000}, Case{30000, 30000},
                          Case{std::numeric_limits<std::int32_t>::max(), 30000}}) {
        // Each case gets a new host, so that time starts afresh and the name "den" is free.
        RoomHost host{{}, RoomPolicy{2, {}, false, {}, {}, 30000, {}}};
        const ConnectionId ann = host.OpenConnection();
        const ConnectionId bea = host.OpenConnection();
        host.Handle(ann, ConnectRequest{"ann", "ann"});
        host.Handle(bea, ConnectRequest{"bea", "bea"});
        host.Handle(ann, CreateRoomRequest{"den", RoomOptions{2, true, c.asked}});
        host.Handle(bea, JoinRoomRequest{"den"});
        std::vector<RoomDelivery> heard;
        host.TakeDeliveries(bea, heard);
        // Bea's "connected" was not taken earlier, so the join is the second delivery, at index 1.
        ASSERT_EQ(heard.size(), 2u);
        // The joiner is told the time to live that really holds, after the limit, not the one the
        // creator asked for.
        EXPECT_EQ(std::get<JoinedRoomDelivery>(heard[1]).room.options.playerTtl.value_or(0),
                  c.kept);

        host.ConnectionDropped(ann);
        host.ConnectionDropped(bea);
        // With nothing kept there is no earlier moment at which the room should still stand, so
        // this check is skipped for 0.
        if (c.kept > 0) {
            host.Tick(c.kept - 1);
            EXPECT_TRUE(host.HasRoom("den")) << c.kept;
        }
        host.Tick(c.kept);
        EXPECT_FALSE(host.HasRoom("den")) << c.kept;
    }
}

TEST_F(RoomHostTest, TheListingSinkHearsEachChangeOfHowANameStandsInOrder) {
    std::vector<std::string> told;
    // Set before the first room is made, so that its opening is heard as well.
    host.SetListingSink([&told](const std::string& name, RoomListing listing) {
        told.push_back(name + " " +
                       (listing == RoomListing::None   ? "none"
                        : listing == RoomListing::Held ? "held"
                                                       : "open"));
    });
    const ConnectionId ann = Connect("ann");
    const ConnectionId bea = Connect("bea");
    const ConnectionId cat = Connect("cat");
    host.Handle(ann, CreateRoomRequest{"null", Options(2, 1000)});
    host.Handle(bea, JoinRandomRoomRequest{});
    host.Handle(cat, CreateRoomRequest{"friends", Options(2, 0, false)});
    // Bea leaves for good, which frees her place at once, and the name is open to random joiners
    // again.
    host.Handle(bea, LeaveRoomRequest{false});
    host.ConnectionDropped(ann);
    // Half of ann's 1000 milliseconds: she is still expected back and the listing does not change,
    // so this step adds no line.
    host.Tick(500);
    host.Handle(cat, LeaveRoomRequest{false});
    EXPECT_EQ(told, (std::vector<std::string>{
                        "null open",    // waiting for a random joiner
                        "null none",    // full, it holds its name no more
                        "friends held", // unlisted: it holds its name, but takes no random joiner
                        "null open",    // a place free again
                        "null none",    // its one player away
                        "friends none", // deserted
                    }));
    // How a name is listed and whether its room exists are separate questions: a room can be kept
    // for a player who is away while its name is free.
    EXPECT_EQ(host.ListingOf("null"), RoomListing::None);
    EXPECT_TRUE(host.HasRoom("null")); // it still waits for ann, who may come back
}

} // namespace
} // namespace Tessel::Platform::Rooms
