/*
 * Routes each connection's requests to the Process overload for their type and collects the
 * results in per-connection outboxes. Handle looks up the connection and turns away unknown or
 * closing ones; a Process overload changes the room state and queues deliveries through Deliver or
 * DeliverToRoom. Nothing is sent from here: results wait until TakeDeliveries hands them over. A
 * connection must have its session accepted before matchmaking lets it into a room. Rooms are held
 * by pointer, as connections refer to them directly.
 */
#include "platform/rooms/room_host.h"

#include <algorithm>
#include <utility>

namespace Tessel::Platform::Rooms {

RoomHost::RoomHost(RoomLog log) : log_(std::move(log)) {}

ConnectionId RoomHost::OpenConnection() {
    const ConnectionId id = nextConnectionId_++;
    connections_.emplace(id, Connection{});
    return id;
}

void RoomHost::Handle(ConnectionId id, RoomRequest request) {
    const auto found = connections_.find(id);
    if (found == connections_.end()) {
        Refuse("Request from connection " + std::to_string(id) + " refused: no such connection");
        return;
    }
    Connection& connection = found->second;
    // A closing connection stays in the map until its last deliveries are taken. Accepting a
    // request meanwhile could queue something behind its DisconnectedDelivery, which has to come
    // last.
    if (connection.isClosing) {
        Refuse("Request from connection " + std::to_string(id) + " refused: it is closing");
        return;
    }
    std::visit([&](auto& typed) { Process(id, connection, typed); }, request);
}

void RoomHost::ConnectionDropped(ConnectionId id) {
    const auto found = connections_.find(id);
    if (found == connections_.end()) {
        return;
    }
    Connection& connection = found->second;
    // Moved out first, so that LeaveCurrentRoom can hand it to the player it keeps inactive.
    // Without a room or a time-to-live it is discarded here.
    std::vector<RoomDelivery> undelivered = std::move(connection.outbox);
    if (connection.room != nullptr) {
        LeaveCurrentRoom(connection, Departure::BecomeInactive, &undelivered);
    }
    // Comes last, since the connection reference is used until then. LeaveCurrentRoom has already
    // detached the member, so no later delivery looks up this id.
    connections_.erase(found);
}

void RoomHost::TakeDeliveries(ConnectionId id, std::vector<RoomDelivery>& into) {
    into.clear();
    const auto found = connections_.find(id);
    if (found == connections_.end()) {
        return;
    }
    // The cleared vector becomes the new outbox, so its storage is reused. An unknown id has
    // returned above with an empty result.
    std::swap(into, found->second.outbox);
    if (found->second.isClosing) {
        connections_.erase(found);
    }
}

bool RoomHost::HasRoom(std::string_view name) const {
    return std::any_of(rooms_.begin(), rooms_.end(),
                       [&](const std::unique_ptr<Room>& room) { return room->name == name; });
}

void RoomHost::Process(ConnectionId id, Connection& connection, ConnectRequest& request) {
    if (connection.hasSession) {
        Refuse("Connect from connection " + std::to_string(id) + " refused: already connected");
        return;
    }
    if (request.userId.empty()) {
        // The refusal still reaches the client: closing only stops further requests, and the entry
        // lives until this delivery is taken.
        connection.outbox.push_back(DisconnectedDelivery{DisconnectCause::ServiceRefused});
        connection.isClosing = true;
        return;
    }
    connection.userId = std::move(request.userId);
    connection.nickName = std::move(request.nickName);
    connection.hasSession = true;
    connection.outbox.push_back(ConnectedDelivery{});
}

void RoomHost::Process(ConnectionId, Connection& connection, DisconnectRequest&) {
    if (connection.room != nullptr) {
        // Null, because this connection lives on to hand over its own outbox. The player leaves
        // first, so no room delivery can follow the DisconnectedDelivery.
        LeaveCurrentRoom(connection, Departure::BecomeInactive, nullptr);
    }
    connection.outbox.push_back(DisconnectedDelivery{DisconnectCause::ClientRequest});
    connection.isClosing = true;
}

void RoomHost::Deliver(Member& member, RoomDelivery delivery) {
    if (member.connection) {
        // A member's connection id is cleared before its map entry is erased, so `at` finds the
        // entry.
        connections_.at(*member.connection).outbox.push_back(std::move(delivery));
    } else {
        member.kept.push_back(std::move(delivery));
    }
}

// The default exception of 0 leaves nobody out, as actor numbers start at 1. Every recipient gets
// its own copy, inactive ones into `kept`.
void RoomHost::DeliverToRoom(Room& room, const RoomDelivery& delivery, int exceptActorNumber) {
    for (Member& member : room.members) {
        if (member.player.actorNumber != exceptActorNumber) {
            Deliver(member, delivery);
        }
    }
}

void RoomHost::Refuse(std::string_view line) const {
    if (log_) {
        log_(line);
    }
}

// The pointer leads into the members vector and is invalid once a member is added or removed.
RoomHost::Member* RoomHost::FindMember(Room& room, int actorNumber) {
    const auto found =
        std::find_if(room.members.begin(), room.members.end(), [&](const Member& member) {
            return member.player.actorNumber == actorNumber;
        });
    return found == room.members.end() ? nullptr : &*found;
}

RoomHost::Room* RoomHost::FindRoom(std::string_view name) {
    const auto found =
        std::find_if(rooms_.begin(), rooms_.end(),
                     [&](const std::unique_ptr<Room>& room) { return room->name == name; });
    return found == rooms_.end() ? nullptr : found->get();
}

JoinedRoomDelivery RoomHost::Joined(Room& room, int actorNumber, bool isRejoin) {
    JoinedRoomDelivery joined;
    joined.room.name = room.name;
    joined.room.options = room.options;
    // Counts active players only, while `players` lists everyone: with 1 and 3 active and 2
    // inactive, the count is 2 and the list has 3 entries.
    joined.room.playerCount = static_cast<int>(
        std::count_if(room.members.begin(), room.members.end(),
                      [](const Member& member) { return !member.player.isInactive; }));
    joined.localActorNumber = actorNumber;
    joined.players.reserve(room.members.size());
    for (const Member& member : room.members) {
        joined.players.push_back(member.player);
    }
    joined.masterActorNumber = room.masterActorNumber;
    if (room.object) {
        joined.object = ObjectState(room);
    }
    joined.isRejoin = isRejoin;
    return joined;
}

// Needs a room that has an object. The creator is the snapshot taken at instantiation, while the
// owner is looked up afresh; that lookup relies on the owner being a member, which RemoveForGood
// upholds.
RoomObjectState RoomHost::ObjectState(Room& room) {
    const RoomObject& object = *room.object;
    return RoomObjectState{object.objectId, object.templateName, object.position, object.creator,
                           FindMember(room, object.ownerActorNumber)->player};
}

} // namespace Tessel::Platform::Rooms
