// The room host's matchmaking and membership: creating and joining rooms, leaving them, being
// kept inactive for the room's time-to-live and coming back, and the master's succession.
#include "backends/rooms/room_host.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace Tessel::Platform::Rooms {
namespace {

// An unset time-to-live counts as 0, which LeaveCurrentRoom takes as not keeping the player at
// all.
int PlayerTtl(const RoomOptions& options) {
    return options.playerTtl.value_or(0);
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

} // namespace

// Gate for the requests that put a connection into a room. It posts the failure itself, so a
// caller only has to return on false. One connection holds at most one room, which lets
// connection.room and connection.actorNumber name its player without a search.
bool RoomHost::MayMatch(Connection& connection, RoomOperation operation) {
    if (!connection.hasSession) {
        Fail(connection, operation, RoomErrorCode::OperationNotAllowed, "Not connected");
        return false;
    }
    if (connection.room != nullptr) {
        Fail(connection, operation, RoomErrorCode::OperationNotAllowed,
             "Already in room " + Quoted(connection.room->name));
        return false;
    }
    return true;
}

void RoomHost::Fail(Connection& connection, RoomOperation operation, RoomErrorCode code,
                    std::string message) {
    Post(connection, OperationFailedDelivery{operation, code, std::move(message)});
}

// An unset, zero or negative limit means no limit. Inactive members count too, so a kept player's
// place is not given away: with a limit of 2, one active and one inactive player make the room
// full.
bool RoomHost::HasFreePlace(const Room& room) {
    const int most = room.options.maxPlayers.value_or(0);
    return most <= 0 || static_cast<int>(room.members.size()) < most;
}

bool RoomHost::HasActivePlayer(const Room& room) {
    return std::any_of(room.members.begin(), room.members.end(),
                       [](const Member& member) { return !member.player.isInactive; });
}

// Finds inactive members as well, which keeps one user from holding two places in the same room.
bool RoomHost::HasUser(const Room& room, std::string_view userId) {
    return std::any_of(room.members.begin(), room.members.end(),
                       [&](const Member& member) { return member.player.userId == userId; });
}

void RoomHost::Process(ConnectionId id, Connection& connection, JoinRandomRoomRequest&) {
    if (!MayMatch(connection, RoomOperation::JoinRandom)) {
        return;
    }
    // Rooms stand in the order they were created, so the oldest fitting one is filled first.
    // Secret rooms, rooms whose players are all away and rooms that still keep this user are
    // passed over.
    for (const std::unique_ptr<Room>& room : rooms_) {
        if (room->options.isVisible && HasActivePlayer(*room) && HasFreePlace(*room) &&
            !HasUser(*room, connection.userId)) {
            Admit(id, connection, *room);
            return;
        }
    }
    Fail(connection, RoomOperation::JoinRandom, RoomErrorCode::NoRandomMatchFound,
         "No open room with a free place");
}

void RoomHost::Process(ConnectionId id, Connection& connection, CreateRoomRequest& request) {
    if (!MayMatch(connection, RoomOperation::Create)) {
        return;
    }
    // A secret room may not take the random room's name, whether or not a random room exists at
    // the moment.
    if (policy_.randomRoomName && request.name == *policy_.randomRoomName &&
        !request.options.isVisible) {
        Fail(connection, RoomOperation::Create, RoomErrorCode::GameIdAlreadyExists,
             "The name " + Quoted(request.name) + " is the random room's; choose another");
        return;
    }
    // A full listed room does not hold its name: while one pair plays in the random room, the
    // next pair makes a random room of its own. A secret room keeps its name while it is played.
    if (const Room* live = FindLiveRoom(request.name);
        live != nullptr && (HasFreePlace(*live) || !live->options.isVisible)) {
        Fail(connection, RoomOperation::Create, RoomErrorCode::GameIdAlreadyExists,
             "A room named " + Quoted(request.name) + " exists");
        return;
    }
    if (policy_.mostRooms && rooms_.size() >= *policy_.mostRooms) {
        Fail(connection, RoomOperation::Create, RoomErrorCode::ServiceFull,
             "The service holds as many rooms as it may; try again later");
        return;
    }
    auto room = std::make_unique<Room>();
    room->name = std::move(request.name);
    room->options = request.options;
    // The policy's limit also replaces "no limit". With a policy of 4, asking for 2 gives 2,
    // asking for 8 gives 4, and asking for 0 or nothing gives 4.
    if (const std::optional<int> most = policy_.mostPlayersPerRoom) {
        const int asked = room->options.maxPlayers.value_or(0);
        room->options.maxPlayers = asked > 0 ? std::min(asked, *most) : *most;
    }
    // Only a longer time than the policy's is cut down; an unset one counts as 0 and stays unset.
    if (const std::optional<int> longest = policy_.longestPlayerTtl;
        longest && PlayerTtl(room->options) > *longest) {
        room->options.playerTtl = *longest;
    }
    // Admit hands out nextActorNumber next, so the creator gets this very number and is the master
    // before its join is announced.
    room->masterActorNumber = room->nextActorNumber;
    // Connections point straight at their Room. The vector holds owning pointers, so its growth
    // moves the pointers and not the rooms.
    rooms_.push_back(std::move(room));
    Admit(id, connection, *rooms_.back());
}

// Returns null once a failure has been posted, so the caller must not post a second one.
RoomHost::Room* RoomHost::RoomToJoin(Connection& connection, std::string_view name) {
    if (!MayMatch(connection, RoomOperation::Join)) {
        return nullptr;
    }
    Room* room = FindLiveRoom(name);
    if (room == nullptr) {
        Fail(connection, RoomOperation::Join, RoomErrorCode::GameDoesNotExist,
             "No room named " + Quoted(name));
    }
    return room;
}

void RoomHost::Process(ConnectionId id, Connection& connection, JoinRoomRequest& request) {
    Room* room = RoomToJoin(connection, request.name);
    if (room == nullptr) {
        return;
    }
    // Asked before the free place, so that a user whose own inactive player helps to fill the room
    // is told to rejoin rather than that the room is full.
    if (HasUser(*room, connection.userId)) {
        Fail(connection, RoomOperation::Join, RoomErrorCode::OperationNotAllowed,
             "Already a player of room " + Quoted(request.name) + "; rejoin instead");
    } else if (!HasFreePlace(*room)) {
        Fail(connection, RoomOperation::Join, RoomErrorCode::GameFull,
             "Room " + Quoted(request.name) + " is full");
    } else {
        Admit(id, connection, *room);
    }
}

void RoomHost::Process(ConnectionId id, Connection& connection, RejoinRoomRequest& request) {
    if (!MayMatch(connection, RoomOperation::Join)) {
        return;
    }
    // Rooms of one name may be several: one waiting only for its inactive players beside a
    // newer one. The rejoiner goes back to the one that keeps its player.
    for (const std::unique_ptr<Room>& room : rooms_) {
        if (room->name != request.name) {
            continue;
        }
        for (Member& member : room->members) {
            // The deadline is tested here too, because Tick removes a player only when it runs. At
            // the deadline itself the player counts as expired, just as in Tick.
            if (member.player.userId == connection.userId && member.player.isInactive &&
                member.inactiveUntilMs > nowMs_) {
                Readmit(id, connection, *room, member);
                return;
            }
        }
    }
    // A room of this name without a player to come back to is a different failure from no such
    // room at all.
    if (FindLiveRoom(request.name) == nullptr && !HasRoom(request.name)) {
        Fail(connection, RoomOperation::Join, RoomErrorCode::GameDoesNotExist,
             "No room named " + Quoted(request.name));
        return;
    }
    Fail(connection, RoomOperation::Join, RoomErrorCode::OperationNotAllowed,
         "No inactive player of this user in room " + Quoted(request.name));
}

void RoomHost::Process(ConnectionId id, Connection& connection, LeaveRoomRequest& request) {
    if (connection.room == nullptr) {
        Refuse("Leave from connection " + std::to_string(id) + " refused: not in a room");
        return;
    }
    // A player who leaves by request passes no undelivered list, so nothing is set aside for a
    // later return.
    LeaveCurrentRoom(connection,
                     request.becomeInactive ? Departure::BecomeInactive : Departure::ForGood,
                     nullptr);
    Post(connection, LeftRoomDelivery{});
}

// Adds a new player under the room's next actor number. Numbers only go up and are not given out
// again, so a number always means the same player within a room. The caller has already checked
// the place, the user and the session.
void RoomHost::Admit(ConnectionId id, Connection& connection, Room& room) {
    Member member;
    member.player.actorNumber = room.nextActorNumber++;
    member.player.userId = connection.userId;
    member.player.nickName = connection.nickName;
    member.connection = id;
    member.lastConnection = id;
    room.members.push_back(member);
    connection.room = &room;
    connection.actorNumber = member.player.actorNumber;

    // The joiner hears of the room before it hears of the object in it, and the others are told
    // last.
    Post(connection, Joined(room, member.player.actorNumber, false));
    if (room.object) {
        Post(connection, ObjectCreatedDelivery{ObjectState(room)});
    }
    DeliverToRoom(room, PlayerEnteredDelivery{member.player}, member.player.actorNumber);
    Relist(room.name);
}

// Brings an inactive member back in its old place under its old actor number, now tied to the new
// connection. The member must belong to this room and still be inactive.
void RoomHost::Readmit(ConnectionId id, Connection& connection, Room& room, Member& member) {
    member.player.isInactive = false;
    member.connection = id;
    member.lastConnection = id;
    connection.room = &room;
    connection.actorNumber = member.player.actorNumber;

    Post(connection, Joined(room, member.player.actorNumber, true));
    // The kept deliveries go in behind the join, because they speak of a room the client must know
    // first. They are moved out, so the list is cleared to keep a later return from sending them
    // again.
    std::move(member.kept.begin(), member.kept.end(), std::back_inserter(connection.outbox));
    member.kept.clear();
    DeliverToRoom(room, PlayerEnteredDelivery{member.player}, member.player.actorNumber);
    // Back in a room whose players were all away, the rejoiner takes the master over. Everyone
    // hears it after what was kept, which may name an earlier master.
    const Member* master = FindMember(room, room.masterActorNumber);
    if (master == nullptr || master->player.isInactive) {
        room.masterActorNumber = member.player.actorNumber;
        DeliverToRoom(room, MasterSwitchedDelivery{member.player});
    }
    Relist(room.name);
}

// Takes the player off its connection and either keeps it inactive or removes it. The connection
// must be in a room. When the player is kept and a list is given, the undelivered entries are
// moved into the member; otherwise the list is left alone.
void RoomHost::LeaveCurrentRoom(Connection& connection, Departure departure,
                                std::vector<RoomDelivery>* undelivered) {
    Room& room = *connection.room;
    const int actorNumber = connection.actorNumber;
    // The room and the number are held in locals first, since the connection forgets both here.
    connection.room = nullptr;
    connection.actorNumber = 0;

    Member& member = *FindMember(room, actorNumber);
    member.connection.reset();
    const int ttl = PlayerTtl(room.options);
    // Asking to become inactive in a room without a time-to-live is the same as leaving for good.
    if (departure == Departure::BecomeInactive && ttl > 0) {
        member.player.isInactive = true;
        member.inactiveUntilMs = nowMs_ + ttl;
        // Tick sleeps until the earliest deadline, so each new one must be able to bring it
        // forward. With a time-to-live of 5000, leaving at 1000 sets the deadline at 6000.
        firstLeaveMs_ = std::min(firstLeaveMs_, member.inactiveUntilMs);
        if (undelivered != nullptr) {
            member.kept = std::move(*undelivered);
        }
        DeliverToRoom(room, PlayerLeftDelivery{member.player}, actorNumber);
        PassMasterOnIfAway(room);
    } else {
        RemoveForGood(room, actorNumber);
    }
    // The name is copied because the next call may destroy the room it belongs to.
    const std::string name = room.name;
    RemoveRoomIfDeserted(room);
    Relist(name);
}

// Takes the first active member. Members are appended with rising numbers and keep their place
// while away, so that is the one who joined earliest: with 1 inactive and 2 and 3 active, 2 is
// chosen. With nobody active the first member is named, and 0 only for an empty room.
int RoomHost::ChooseMaster(const Room& room) {
    for (const Member& member : room.members) {
        if (!member.player.isInactive) {
            return member.player.actorNumber;
        }
    }
    return room.members.empty() ? 0 : room.members.front().player.actorNumber;
}

void RoomHost::PassMasterOnIfAway(Room& room) {
    const Member* master = FindMember(room, room.masterActorNumber);
    if (master != nullptr && !master->player.isInactive) {
        return;
    }
    const int chosen = ChooseMaster(room);
    const Member* successor = FindMember(room, chosen);
    // When everyone is away, ChooseMaster names an inactive player. The old master then stays
    // until Readmit gives the role to whoever returns first.
    if (successor == nullptr || successor->player.isInactive || chosen == room.masterActorNumber) {
        return;
    }
    room.masterActorNumber = chosen;
    DeliverToRoom(room, MasterSwitchedDelivery{successor->player});
}

// Erases the member, then announces the departure, a new master if needed and a new owner if
// needed, in that order. The actor number must belong to a member. The emptied room itself is left
// in the list for the caller to remove, since Tick is still walking the list when it calls this.
void RoomHost::RemoveForGood(Room& room, int actorNumber) {
    const auto found =
        std::find_if(room.members.begin(), room.members.end(), [&](const Member& member) {
            return member.player.actorNumber == actorNumber;
        });
    RoomPlayer gone = found->player;
    // The remaining players tell a final departure from a kept one by this flag, so it is cleared
    // even for a player whose time ran out while inactive.
    gone.isInactive = false;
    room.members.erase(found);
    if (room.members.empty()) {
        return;
    }
    DeliverToRoom(room, PlayerLeftDelivery{gone});
    if (room.masterActorNumber == actorNumber) {
        room.masterActorNumber = ChooseMaster(room);
        DeliverToRoom(room,
                      MasterSwitchedDelivery{FindMember(room, room.masterActorNumber)->player});
    }
    // The object never stays with someone who is gone: the master takes it, so that play can go
    // on in the room.
    if (room.object && room.object->ownerActorNumber == actorNumber) {
        // This has to follow the succession above. If player 1 was both master and owner, player 2
        // becomes master first and then receives the object.
        room.object->ownerActorNumber = room.masterActorNumber;
        DeliverToRoom(room,
                      OwnerChangedDelivery{room.object->objectId,
                                           FindMember(room, room.masterActorNumber)->player, gone});
    }
}

// Looks a player up by the connection it last had, because member.connection is emptied on
// leaving. A player who has rejoined carries a newer number and is active, so the old connection
// no longer finds it. The pointers hold only until the room or its members change.
std::pair<RoomHost::Room*, RoomHost::Member*> RoomHost::FindDroppedMember(ConnectionId dropped) {
    for (const std::unique_ptr<Room>& room : rooms_) {
        for (Member& member : room->members) {
            if (member.lastConnection == dropped && member.player.isInactive) {
                return {room.get(), &member};
            }
        }
    }
    return {nullptr, nullptr};
}

// Returns false when the player is gone or has already come back; the entries are then dropped.
bool RoomHost::KeepUnreceived(ConnectionId dropped, std::vector<RoomDelivery> unreceived) {
    const auto [room, member] = FindDroppedMember(dropped);
    if (member == nullptr) {
        return false;
    }
    // They go in front of what is already kept, so that Readmit hands them over first.
    member->kept.insert(member->kept.begin(), std::make_move_iterator(unreceived.begin()),
                        std::make_move_iterator(unreceived.end()));
    return true;
}

// Ends the wait for a dropped player early, with the same steps Tick takes at the deadline.
void RoomHost::RemoveDroppedPlayer(ConnectionId dropped) {
    const auto [room, member] = FindDroppedMember(dropped);
    if (member == nullptr) {
        return;
    }
    const std::string name = room->name;
    RemoveForGood(*room, member->player.actorNumber);
    RemoveRoomIfDeserted(*room);
    Relist(name);
}

// The reference passed in is dead once this has removed the room.
void RoomHost::RemoveRoomIfDeserted(const Room& room) {
    if (!room.members.empty()) {
        return;
    }
    std::erase_if(rooms_, [&](const std::unique_ptr<Room>& held) { return held.get() == &room; });
}

void RoomHost::Tick(std::int64_t nowMs) {
    nowMs_ = nowMs;
    // Most ticks find no player whose time is up: the rooms are not walked for them.
    if (nowMs_ < firstLeaveMs_) {
        return;
    }
    // The earliest deadline is worked out afresh from the players who stay. Rejoins and removals
    // do not push it back, so it may come too early, which costs one needless walk and removes
    // nobody.
    firstLeaveMs_ = NO_LEAVE_MS;
    std::vector<std::string> changed;
    for (const std::unique_ptr<Room>& room : rooms_) {
        // The numbers are gathered first, because RemoveForGood erases from the very list being
        // walked.
        std::vector<int> expired;
        for (const Member& member : room->members) {
            if (!member.player.isInactive) {
                continue;
            }
            if (member.inactiveUntilMs <= nowMs_) {
                expired.push_back(member.player.actorNumber);
            } else {
                firstLeaveMs_ = std::min(firstLeaveMs_, member.inactiveUntilMs);
            }
        }
        for (const int actorNumber : expired) {
            RemoveForGood(*room, actorNumber);
        }
        if (!expired.empty()) {
            changed.push_back(room->name);
        }
    }
    // Emptied rooms go only after the walk over the list is done. Their names were copied into
    // `changed`, so they can still be relisted afterwards.
    std::erase_if(rooms_, [](const std::unique_ptr<Room>& room) { return room->members.empty(); });
    for (const std::string& name : changed) {
        Relist(name);
    }
}

} // namespace Tessel::Platform::Rooms
