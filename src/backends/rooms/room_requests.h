// What a client asks of the room rules, as plain values, so that any transport (a function call,
// a queue, a network frame) can carry them to a RoomHost unchanged.
#pragma once

#include "platform/room_layer.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace Tessel::Platform::Rooms {

// Opens the connection's session as a user; must come first on a connection.
struct ConnectRequest {
    std::string userId;
    std::string nickName;
};

// The client ends its connection; the room treats its player as it treats a dropped one.
struct DisconnectRequest {};

struct JoinRandomRoomRequest {};

struct CreateRoomRequest {
    std::string name;
    RoomOptions options;
};

struct JoinRoomRequest {
    std::string name;
};

// Comes back into a room as the player this user was, while that player is still kept inactive.
struct RejoinRoomRequest {
    std::string name;
};

struct LeaveRoomRequest {
    bool becomeInactive = false; // stay in the room, inactive, for its player time-to-live
};

// Creates the room's networked object; the client names it, because its own copy is made
// before the request reaches the room.
struct InstantiateRequest {
    int objectId = 0;
    std::string templateName;
    ObjectPosition position;
};

struct TransferOwnershipRequest {
    int objectId = 0;
    int newOwnerActorNumber = 0;
};

struct RoomMessageRequest {
    int objectId = 0;
    std::string name;
    std::vector<RoomArgument> arguments;
};

struct RaiseEventRequest {
    std::uint8_t code = 0;
};

// The master loads a scene and asks every other player of the room to load it too.
struct LoadSceneRequest {
    std::string sceneName;
};

using RoomRequest =
    std::variant<ConnectRequest, DisconnectRequest, JoinRandomRoomRequest, CreateRoomRequest,
                 JoinRoomRequest, RejoinRoomRequest, LeaveRoomRequest, InstantiateRequest,
                 TransferOwnershipRequest, RoomMessageRequest, RaiseEventRequest, LoadSceneRequest>;

} // namespace Tessel::Platform::Rooms
