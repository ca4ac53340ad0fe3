/*
 * Turns requests from connections into ordered deliveries that wait until a transport collects
 * them. Handle looks up the connection and passes the request to the matching Process overload,
 * whose effects reach outboxes through Post, Deliver and DeliverToRoom. Post also lists the
 * connection in waiting_, so a transport can ask TakeWaitingConnections whom to serve and then
 * empty each outbox with TakeDeliveries. A closing connection accepts no more requests but stays
 * in the map until its last deliveries are taken. Room lookups go by name and activity, as several
 * rooms may share a name.
 */
#include "backends/rooms/room_host.h"

#include <algorithm>
#include <utility>

namespace Tessel::Platform::Rooms {

RoomHost::RoomHost(RoomLog log, RoomPolicy policy)
    : log_(std::move(log)), policy_(std::move(policy)) {}

ConnectionId RoomHost::OpenConnection() {
    const ConnectionId id = nextConnectionId_++;
    Connection connection;
    connection.id = id;
    connections_.emplace(id, std::move(connection));
    return id;
}

void RoomHost::Handle(ConnectionId id, RoomRequest request) {
    const auto found = connections_.find(id);
    if (found == connections_.end()) {
        Refuse("Request from connection " + std::to_string(id) + " refused: no such connection");
        return;
    }
    // This reference must hold for the whole of Process. That is why a disconnect only marks the
    // connection as closing instead of erasing it here.
    Connection& connection = found->second;
    if (connection.isClosing) {
        Refuse("Request from connection " + std::to_string(id) + " refused: it is closing");
        return;
    }
    // Lets Refuse name the connection from anywhere below Process. The two refusals above come
    // before this, so they go to the log even when a sink is set.
    handling_ = id;
    std::visit([&](auto& typed) { Process(id, connection, typed); }, request);
    handling_.reset();
}

void RoomHost::ConnectionDropped(ConnectionId id) {
    const auto found = connections_.find(id);
    if (found == connections_.end()) {
        return;
    }
    Connection& connection = found->second;
    // The untaken deliveries are moved out first, so that leaving the room can hand them on to the
    // player kept inactive. The entry is erased last because `connection` refers to it.
    std::vector<RoomDelivery> undelivered = std::move(connection.outbox);
    if (connection.room != nullptr) {
        LeaveCurrentRoom(connection, Departure::BecomeInactive, &undelivered);
    }
    connections_.erase(found);
}

void RoomHost::TakeDeliveries(ConnectionId id, std::vector<RoomDelivery>& into) {
    into.clear();
    const auto found = connections_.find(id);
    if (found == connections_.end()) {
        return;
    }
    // The swap gives the caller the outbox and leaves the caller's cleared vector as the new one,
    // so its capacity is used again.
    std::swap(into, found->second.outbox);
    found->second.isWaiting = false;
    if (found->second.isClosing) {
        connections_.erase(found);
    }
}

void RoomHost::TakeWaitingConnections(std::vector<ConnectionId>& into) {
    into.clear();
    std::swap(into, waiting_);
    // Ids of connections that have gone since stay in the result; TakeDeliveries returns an empty
    // list for them.
    for (const ConnectionId id : into) {
        if (const auto found = connections_.find(id); found != connections_.end()) {
            found->second.isWaiting = false;
        }
    }
}

bool RoomHost::HasRoom(std::string_view name) const {
    return std::any_of(rooms_.begin(), rooms_.end(),
                       [&](const std::unique_ptr<Room>& room) { return room->name == name; });
}

// One room is enough for OpenForRandom, so the search stops there; Held may still be raised by a
// later room. An unlisted room holds the name whether full or not, while a full listed room does
// not: if it is the only one of that name, the result is None.
RoomListing RoomHost::ListingOf(std::string_view name) const {
    RoomListing listing = RoomListing::None;
    for (const std::unique_ptr<Room>& room : rooms_) {
        if (room->name != name || !HasActivePlayer(*room)) {
            continue;
        }
        if (HasFreePlace(*room) && room->options.isVisible) {
            return RoomListing::OpenForRandom;
        }
        if (HasFreePlace(*room) || !room->options.isVisible) {
            listing = RoomListing::Held;
        }
    }
    return listing;
}

bool RoomHost::HasRandomRoomFor(std::string_view userId) const {
    return std::any_of(rooms_.begin(), rooms_.end(), [&](const std::unique_ptr<Room>& room) {
        return room->options.isVisible && HasActivePlayer(*room) && HasFreePlace(*room) &&
               !HasUser(*room, userId);
    });
}

void RoomHost::Relist(const std::string& name) {
    if (!listingSink_) {
        return;
    }
    const RoomListing listing = ListingOf(name);
    const auto told = listings_.find(name);
    // None is not stored, so a missing entry counts as None. If the new listing is None and
    // differs from the old one, an entry must therefore exist, which makes the erase by iterator
    // below valid.
    const RoomListing before = told == listings_.end() ? RoomListing::None : told->second;
    if (listing == before) {
        return;
    }
    if (listing == RoomListing::None) {
        listings_.erase(told);
    } else {
        listings_[name] = listing;
    }
    // Told after listings_ is updated, so a Relist of the same name from within the sink compares
    // against the new value.
    listingSink_(name, listing);
}

void RoomHost::Process(ConnectionId, Connection& connection, ConnectRequest& request) {
    // A connected session asked again answers that it is connected, so that a client waiting
    // for the answer to its connect always hears one.
    if (connection.hasSession) {
        Post(connection, ConnectedDelivery{});
        return;
    }
    if (request.userId.empty()) {
        Post(connection, DisconnectedDelivery{DisconnectCause::ServiceRefused});
        // Closing is only marked, as the refusal just posted still has to be taken.
        connection.isClosing = true;
        return;
    }
    connection.userId = std::move(request.userId);
    connection.nickName = std::move(request.nickName);
    connection.hasSession = true;
    Post(connection, ConnectedDelivery{});
}

void RoomHost::Process(ConnectionId, Connection& connection, DisconnectRequest&) {
    if (connection.room != nullptr) {
        // Leaving comes first so that DisconnectedDelivery is the last in the outbox. No
        // undelivered list is passed, since this connection can still take its own deliveries.
        LeaveCurrentRoom(connection, Departure::BecomeInactive, nullptr);
    }
    Post(connection, DisconnectedDelivery{DisconnectCause::ClientRequest});
    connection.isClosing = true;
}

void RoomHost::Post(Connection& connection, RoomDelivery delivery) {
    connection.outbox.push_back(std::move(delivery));
    if (!connection.isWaiting) {
        connection.isWaiting = true;
        waiting_.push_back(connection.id);
    }
}

void RoomHost::Deliver(Member& member, RoomDelivery delivery) {
    if (member.connection) {
        // `at` throws for an unknown id, so a member must lose its connection before that
        // connection is erased.
        Post(connections_.at(*member.connection), std::move(delivery));
    } else {
        member.kept.push_back(std::move(delivery));
    }
}

void RoomHost::DeliverToRoom(Room& room, const RoomDelivery& delivery, int exceptActorNumber) {
    for (Member& member : room.members) {
        // Actor numbers start at 1, so the default exception of 0 leaves nobody out.
        if (member.player.actorNumber != exceptActorNumber) {
            Deliver(member, delivery);
        }
    }
}

void RoomHost::Refuse(std::string_view line, RefusalCode code) const {
    if (refusalSink_ && handling_) {
        refusalSink_(*handling_, code, line);
    } else if (log_) {
        log_(line);
    }
}

// The pointer leads into the members vector and is valid only until a member is added or removed.
RoomHost::Member* RoomHost::FindMember(Room& room, int actorNumber) {
    const auto found =
        std::find_if(room.members.begin(), room.members.end(), [&](const Member& member) {
            return member.player.actorNumber == actorNumber;
        });
    return found == room.members.end() ? nullptr : &*found;
}

RoomHost::Room* RoomHost::FindLiveRoom(std::string_view name) {
    Room* full = nullptr;
    for (const std::unique_ptr<Room>& room : rooms_) {
        if (room->name != name || !HasActivePlayer(*room)) {
            continue;
        }
        if (HasFreePlace(*room)) {
            return room.get();
        }
        // Remembers the first full room in creation order, returned only if no room of that name
        // has a free place. A caller can thus tell a full room from a missing one.
        full = full != nullptr ? full : room.get();
    }
    return full;
}

JoinedRoomDelivery RoomHost::Joined(Room& room, int actorNumber, bool isRejoin) {
    JoinedRoomDelivery joined;
    joined.room.name = room.name;
    joined.room.options = room.options;
    // Counts active players only, while the list below holds everyone: three members with one
    // inactive give a count of 2 and three entries.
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

// Needs room.object to be set and its owner to be a member, because the lookup is dereferenced
// directly; ownership must pass on before an owner is removed. The creator is a stored copy and
// needs no such lookup.
RoomObjectState RoomHost::ObjectState(Room& room) {
    const RoomObject& object = *room.object;
    return RoomObjectState{object.objectId, object.templateName, object.position, object.creator,
                           FindMember(room, object.ownerActorNumber)->player};
}

} // namespace Tessel::Platform::Rooms
