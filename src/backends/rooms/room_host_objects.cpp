// The room host's play traffic: the networked object and its ownership, messages on it, raised
// events and the room's scene loads. A refused request is logged and changes nothing.
#include "backends/rooms/room_host.h"

#include <algorithm>
#include <utility>

namespace Tessel::Platform::Rooms {

// Finds the player behind a connection, or logs a refusal that opens with `what` and returns null.
// The pointer leads into the room's member list, so it holds only while nobody joins or leaves;
// the handlers below change no membership.
RoomHost::Member* RoomHost::PlayingMember(Connection& connection, std::string_view what) {
    if (connection.room == nullptr) {
        Refuse(std::string(what) + " refused: only a player in a room may ask it");
        return nullptr;
    }
    return FindMember(*connection.room, connection.actorNumber);
}

void RoomHost::Process(ConnectionId, Connection& connection, InstantiateRequest& request) {
    Member* sender = PlayingMember(connection, "Instantiate");
    if (sender == nullptr) {
        return;
    }
    Room& room = *connection.room;
    // A room holds one object. The master may make a new one in its place: the room's next
    // level scene brings its own board.
    if (room.object && sender->player.actorNumber != room.masterActorNumber) {
        Refuse("Instantiate refused: room \"" + room.name + "\" already holds object " +
               std::to_string(room.object->objectId));
        return;
    }
    // The old object is replaced whole, including its owner. The sender goes in twice, as the
    // creator and as the number of the first owner, so a master who replaces an object also takes
    // its ownership.
    room.object = RoomObject{request.objectId, std::move(request.templateName), request.position,
                             sender->player, sender->player.actorNumber};
    // The sender is left out, because it made its own copy before asking.
    DeliverToRoom(room, ObjectCreatedDelivery{ObjectState(room)}, sender->player.actorNumber);
}

void RoomHost::Process(ConnectionId, Connection& connection, TransferOwnershipRequest& request) {
    Member* sender = PlayingMember(connection, "Ownership transfer");
    if (sender == nullptr) {
        return;
    }
    Room& room = *connection.room;
    // The refusals below share this opening, which names the object the client asked for and not
    // the one the room holds.
    const std::string what =
        "Transfer of object " + std::to_string(request.objectId) + " refused: ";
    // A client may still speak of an object that the master has since replaced, so the number has
    // to match as well.
    if (!room.object || room.object->objectId != request.objectId) {
        Refuse(what + "no such object in the room");
        return;
    }
    if (room.object->ownerActorNumber != sender->player.actorNumber) {
        Refuse(what + "only its owner may hand it over", RefusalCode::NotOwner);
        return;
    }
    // The lookup goes through the room's members, among whom kept inactive players still count.
    Member* newOwner = FindMember(room, request.newOwnerActorNumber);
    if (newOwner == nullptr) {
        Refuse(what + "player " + std::to_string(request.newOwnerActorNumber) +
               " is not in the room");
        return;
    }
    // Both pointers lead into the same member list, so equal pointers mean the same player.
    if (newOwner == sender) {
        Refuse(what + "it already belongs to that player");
        return;
    }
    room.object->ownerActorNumber = newOwner->player.actorNumber;
    // Nobody is left out here: the old owner, too, learns of the change from the room.
    DeliverToRoom(room, OwnerChangedDelivery{request.objectId, newOwner->player, sender->player});
}

void RoomHost::Process(ConnectionId, Connection& connection, RoomMessageRequest& request) {
    Member* sender = PlayingMember(connection, "Message \"" + request.name + "\"");
    if (sender == nullptr) {
        return;
    }
    Room& room = *connection.room;
    if (!room.object || room.object->objectId != request.objectId) {
        Refuse("Message \"" + request.name + "\" refused: no object " +
               std::to_string(request.objectId) + " in the room");
        return;
    }
    // The object check above must come first, since PolicyAllowsMessage reads the object's owner
    // without testing that there is an object.
    if (!PolicyAllowsMessage(room, *sender, request.name)) {
        return;
    }
    // The sender ran its own copy inside the send.
    DeliverToRoom(room,
                  RoomMessageDelivery{request.objectId, std::move(request.name),
                                      std::move(request.arguments), sender->player},
                  sender->player.actorNumber);
}

void RoomHost::Process(ConnectionId, Connection& connection, RaiseEventRequest& request) {
    Member* sender = PlayingMember(connection, "Event " + std::to_string(request.code));
    if (sender == nullptr) {
        return;
    }
    if (!PolicyAllowsEvent(*connection.room, *sender, request.code)) {
        return;
    }
    // Unlike a message, an event goes back to the player who raised it as well, so the sender has
    // to act on the delivery and not also at the moment of raising.
    DeliverToRoom(*connection.room, RoomEventDelivery{request.code, sender->player});
}

void RoomHost::Process(ConnectionId, Connection& connection, LoadSceneRequest& request) {
    Member* sender = PlayingMember(connection, "Loading scene \"" + request.sceneName + "\"");
    if (sender == nullptr) {
        return;
    }
    Room& room = *connection.room;
    // This rule holds whatever the policy says; the policy lists only messages and events.
    if (room.masterActorNumber != sender->player.actorNumber) {
        Refuse("Loading scene \"" + request.sceneName +
                   "\" for the room refused: only the master may",
               RefusalCode::NotMaster);
        return;
    }
    DeliverToRoom(room, LoadSceneDelivery{std::move(request.sceneName)},
                  sender->player.actorNumber);
}

// A message on the master's list is judged by mastership alone, so the master may send it on an
// object that another player owns. The owner rule covers just the remaining names. With "reset" on
// the list, owner 2 is refused it while master 1 may send it. The room must hold an object.
bool RoomHost::PolicyAllowsMessage(Room& room, const Member& sender, const std::string& name) {
    const int actorNumber = sender.player.actorNumber;
    const auto& masterMessages = policy_.masterMessages;
    if (std::find(masterMessages.begin(), masterMessages.end(), name) != masterMessages.end()) {
        if (room.masterActorNumber != actorNumber) {
            Refuse("Message \"" + name + "\" refused: only the master may send it",
                   RefusalCode::NotMaster);
            return false;
        }
        return true;
    }
    if (policy_.messagesOnlyFromOwner && room.object->ownerActorNumber != actorNumber) {
        Refuse("Message \"" + name + "\" refused: only the owner of the object may send it",
               RefusalCode::NotOwner);
        return false;
    }
    return true;
}

// Codes that are not on the master's list are open to every player in the room; events have no
// owner rule.
bool RoomHost::PolicyAllowsEvent(Room& room, const Member& sender, std::uint8_t code) {
    const auto& masterEvents = policy_.masterEvents;
    if (std::find(masterEvents.begin(), masterEvents.end(), code) != masterEvents.end() &&
        room.masterActorNumber != sender.player.actorNumber) {
        Refuse("Event " + std::to_string(code) + " refused: only the master may raise it",
               RefusalCode::NotMaster);
        return false;
    }
    return true;
}

} // namespace Tessel::Platform::Rooms
