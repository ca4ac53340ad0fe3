// The room rules, free of any transport: connected clients, rooms by unique name, their players,
// master and networked object, and, for every connection, the ordered deliveries it must hear.
// Requests come in as plain values, time comes in through Tick, and each connection's transport
// takes its deliveries when it is ready to send them.
#pragma once

#include "backends/rooms/room_deliveries.h"
#include "backends/rooms/room_log.h"
#include "backends/rooms/room_refusal.h"
#include "backends/rooms/room_requests.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Tessel::Platform::Rooms {

// Names one connection for the life of the host; never reused.
using ConnectionId = std::uint64_t;

// What a host allows beyond the rules every room keeps. The default allows all the rules do; a
// service open to anyone narrows it.
struct RoomPolicy {
    std::optional<int> mostPlayersPerRoom; // a room holds at most this many, whatever was asked
    std::optional<std::size_t> mostRooms;  // rooms the host holds at once; none: no limit
    // Messages on the object come only from its owner, except the master's messages below.
    bool messagesOnlyFromOwner = false;
    std::vector<std::string> masterMessages; // messages only the master may send, owner or not
    std::vector<std::uint8_t> masterEvents;  // event codes only the master may raise
    // A room keeps a dropped player at most this long, whatever was asked; none: as asked. Rooms
    // whose players have all dropped still count against mostRooms, so an unbounded time-to-live
    // would let a few connections fill the service for weeks.
    std::optional<int> longestPlayerTtl; // milliseconds
    // The name the game's random joiners make their rooms under, which only a listed room may
    // take: an unlisted room of that name would hold it against every random room.
    std::optional<std::string> randomRoomName;
};

// How the rooms of one name stand for the other instances of a service that has several: a
// name is held against a new room while a room that can be joined holds it, and a listed room
// with a free place waits for a random joiner.
enum class RoomListing {
    None,          // no room here holds the name
    Held,          // a room here holds the name; it takes no random joiner
    OpenForRandom, // a listed room here holds the name and waits for a random joiner
};

// Hears every change of a name's listing, in the order they happen.
using RoomListingSink = std::function<void(const std::string& name, RoomListing listing)>;

// Hears each refused request with the connection that made it, instead of the log.
using RoomRefusalSink =
    std::function<void(ConnectionId connection, RefusalCode code, std::string_view line)>;

class RoomHost {
public:
    // `log` receives one line for every request refused without a failure delivery.
    explicit RoomHost(RoomLog log = {}, RoomPolicy policy = {});

    // With a sink, refusals of a connection's requests go to it rather than to the log.
    void SetRefusalSink(RoomRefusalSink sink) { refusalSink_ = std::move(sink); }
    // With a sink, every change of a name's listing is told as it happens.
    void SetListingSink(RoomListingSink sink) { listingSink_ = std::move(sink); }

    // A new connection; its first request must be a ConnectRequest.
    ConnectionId OpenConnection();
    // Processes one request; what it causes is appended to the outboxes of the connections
    // concerned, after everything earlier requests caused.
    void Handle(ConnectionId connection, RoomRequest request);
    // The connection is gone without a word. Its player is handled as a dropped one, and what it
    // had not taken yet is kept for that player if it stays in the room inactive.
    void ConnectionDropped(ConnectionId connection);
    // For a transport that lost deliveries it had taken for `dropped`, a connection gone since:
    // the inactive player that was last on it will hear `unreceived` again when it rejoins,
    // before what the room kept for it. False when no player is kept inactive for it.
    bool KeepUnreceived(ConnectionId dropped, std::vector<RoomDelivery> unreceived);
    // The inactive player last on `dropped` cannot be brought up to date: it leaves its room for
    // good now, as if its time-to-live had run out.
    void RemoveDroppedPlayer(ConnectionId dropped);
    // Moves the host's time to `nowMs`; inactive players whose time-to-live has run out leave
    // for good. Deadlines of players who drop are counted from the time of the last tick.
    void Tick(std::int64_t nowMs);

    // Hands over what the connection must hear, in order: `into` is cleared and receives it.
    // A connection that was closed is forgotten once its last deliveries are taken.
    void TakeDeliveries(ConnectionId connection, std::vector<RoomDelivery>& into);
    // The connections that have deliveries waiting since the last call, each once, so that a
    // transport with many connections need not look at every one: `into` is cleared and
    // receives them.
    void TakeWaitingConnections(std::vector<ConnectionId>& into);

    bool HasRoom(std::string_view name) const;
    RoomListing ListingOf(std::string_view name) const;
    // Whether a random join of this user would find a room here.
    bool HasRandomRoomFor(std::string_view userId) const;
    std::size_t RoomCount() const { return rooms_.size(); }

private:
    struct Member {
        RoomPlayer player;
        std::optional<ConnectionId> connection; // none while inactive
        ConnectionId lastConnection = 0;        // the one it was on last, active or not
        std::int64_t inactiveUntilMs = 0;       // while inactive: when it leaves for good
        std::vector<RoomDelivery> kept;         // held while inactive, in order
    };

    struct RoomObject {
        int objectId = 0;
        std::string templateName;
        ObjectPosition position;
        RoomPlayer creator;
        int ownerActorNumber = 0; // always a player of the room
    };

    struct Room {
        std::string name;
        RoomOptions options;
        std::vector<Member> members; // by actor number; active and inactive
        int nextActorNumber = 1;
        int masterActorNumber = 0;
        std::optional<RoomObject> object; // a room holds one at most
    };

    struct Connection {
        ConnectionId id = 0;
        std::string userId;
        std::string nickName;
        bool hasSession = false; // a ConnectRequest was accepted
        bool isClosing = false;  // its last delivery is queued; forgotten once taken
        Room* room = nullptr;    // the room it is an active player of
        int actorNumber = 0;
        std::vector<RoomDelivery> outbox;
        bool isWaiting = false; // listed in waiting_
    };

    // How a player who goes away leaves its room.
    enum class Departure {
        ForGood,        // the player is removed
        BecomeInactive, // kept inactive when the room has a player time-to-live
    };

    void Process(ConnectionId id, Connection& connection, ConnectRequest& request);
    void Process(ConnectionId id, Connection& connection, DisconnectRequest& request);
    void Process(ConnectionId id, Connection& connection, JoinRandomRoomRequest& request);
    void Process(ConnectionId id, Connection& connection, CreateRoomRequest& request);
    void Process(ConnectionId id, Connection& connection, JoinRoomRequest& request);
    void Process(ConnectionId id, Connection& connection, RejoinRoomRequest& request);
    void Process(ConnectionId id, Connection& connection, LeaveRoomRequest& request);
    void Process(ConnectionId id, Connection& connection, InstantiateRequest& request);
    void Process(ConnectionId id, Connection& connection, TransferOwnershipRequest& request);
    void Process(ConnectionId id, Connection& connection, RoomMessageRequest& request);
    void Process(ConnectionId id, Connection& connection, RaiseEventRequest& request);
    void Process(ConnectionId id, Connection& connection, LoadSceneRequest& request);

    // Matchmaking needs a session and no room yet; otherwise the operation fails.
    bool MayMatch(Connection& connection, RoomOperation operation);
    void Fail(Connection& connection, RoomOperation operation, RoomErrorCode code,
              std::string message);
    void Admit(ConnectionId id, Connection& connection, Room& room);
    void Readmit(ConnectionId id, Connection& connection, Room& room, Member& member);
    // Takes the connection out of its room as `departure` says and removes a deserted room.
    void LeaveCurrentRoom(Connection& connection, Departure departure,
                          std::vector<RoomDelivery>* undelivered);
    void RemoveForGood(Room& room, int actorNumber);
    // The room and the inactive member that was last on the connection, or nothing.
    std::pair<Room*, Member*> FindDroppedMember(ConnectionId dropped);
    void RemoveRoomIfDeserted(const Room& room);
    // Tells the listing sink when the name's listing has changed since it was last told.
    void Relist(const std::string& name);

    // The sender of a play request: the active player behind the connection, or nothing (and a
    // log line saying what was refused).
    Member* PlayingMember(Connection& connection, std::string_view what);
    // Appends to the connection's outbox and lists it as waiting.
    void Post(Connection& connection, RoomDelivery delivery);
    void Deliver(Member& member, RoomDelivery delivery);
    void DeliverToRoom(Room& room, const RoomDelivery& delivery, int exceptActorNumber = 0);
    void Refuse(std::string_view line, RefusalCode code = RefusalCode::NotAllowed) const;
    // Hands the master to the first active player when the master is not active.
    void PassMasterOnIfAway(Room& room);
    // Whether a play request of `sender` passes the policy; refused (and logged) if not.
    bool PolicyAllowsMessage(Room& room, const Member& sender, const std::string& name);
    bool PolicyAllowsEvent(Room& room, const Member& sender, std::uint8_t code);

    static Member* FindMember(Room& room, int actorNumber);
    static bool HasFreePlace(const Room& room);
    static bool HasUser(const Room& room, std::string_view userId);
    static bool HasActivePlayer(const Room& room);
    static int ChooseMaster(const Room& room);
    JoinedRoomDelivery Joined(Room& room, int actorNumber, bool isRejoin);
    RoomObjectState ObjectState(Room& room);
    // The room of that name that has an active player, one with a free place first: only such a
    // room can be joined, and only such a room holds its name against a new one, a listed room
    // only while it has a free place. A room whose players are all inactive waits only for them.
    Room* FindLiveRoom(std::string_view name);
    // The room of that name for a join or a rejoin, or nothing, the failure told, when the
    // connection may not join now or there is no such room.
    Room* RoomToJoin(Connection& connection, std::string_view name);

    RoomLog log_;
    RoomPolicy policy_;
    RoomRefusalSink refusalSink_;
    RoomListingSink listingSink_;
    std::unordered_map<std::string, RoomListing> listings_; // as last told; None is not kept
    std::optional<ConnectionId> handling_; // the connection whose request is being handled
    std::vector<ConnectionId> waiting_;    // connections whose outbox became non-empty
    std::unordered_map<ConnectionId, Connection> connections_;
    std::vector<std::unique_ptr<Room>> rooms_; // in creation order
    ConnectionId nextConnectionId_ = 1;
    std::int64_t nowMs_ = 0;
    // No inactive player's time is up before this; it may be earlier than the first that is.
    static constexpr std::int64_t NO_LEAVE_MS = std::numeric_limits<std::int64_t>::max();
    std::int64_t firstLeaveMs_ = NO_LEAVE_MS;
};

} // namespace Tessel::Platform::Rooms
