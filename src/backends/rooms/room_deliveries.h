// What the room rules hand to one connection, as plain values, in the order the client must act
// on them. Players are given as the room sees them: `isLocal` is always false here, and each
// client marks its own player.
#pragma once

#include "platform/room_layer.h"
#include "platform/room_player.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Tessel::Platform::Rooms {

// The room's networked object as it stands.
struct RoomObjectState {
    int objectId = 0;
    std::string templateName;
    ObjectPosition position;
    RoomPlayer creator;
    RoomPlayer owner;
};

// The session is open and ready for matchmaking.
struct ConnectedDelivery {};

// The session ended; the last delivery of its connection.
struct DisconnectedDelivery {
    DisconnectCause cause = DisconnectCause::ClientRequest;
};

struct JoinedRoomDelivery {
    RoomInfo room;
    int localActorNumber = 0;        // the receiving client's own player
    std::vector<RoomPlayer> players; // every player, the receiver included, by actor number
    int masterActorNumber = 0;
    // The object as it stands; a fresh joiner also receives it as ObjectCreatedDelivery, a
    // rejoiner still holds its copy and catches up through the deliveries kept for it.
    std::optional<RoomObjectState> object;
    bool isRejoin = false;
};

struct LeftRoomDelivery {};

struct PlayerEnteredDelivery {
    RoomPlayer player;
};

// `player.isInactive` tells a player kept for the room's time-to-live from one gone for good.
struct PlayerLeftDelivery {
    RoomPlayer player;
};

struct MasterSwitchedDelivery {
    RoomPlayer newMaster;
};

// Which matchmaking request failed.
enum class RoomOperation {
    JoinRandom, // join random
    Create,     // create a room
    Join,       // join by name, or rejoin
};

struct OperationFailedDelivery {
    RoomOperation operation = RoomOperation::Join;
    RoomErrorCode code = RoomErrorCode::OperationNotAllowed;
    std::string message;
};

struct ObjectCreatedDelivery {
    RoomObjectState object;
};

struct OwnerChangedDelivery {
    int objectId = 0;
    RoomPlayer newOwner;
    std::optional<RoomPlayer> previousOwner;
};

struct RoomMessageDelivery {
    int objectId = 0;
    std::string name;
    std::vector<RoomArgument> arguments;
    RoomPlayer sender;
};

struct RoomEventDelivery {
    std::uint8_t code = 0;
    RoomPlayer sender;
};

struct LoadSceneDelivery {
    std::string sceneName;
};

using RoomDelivery =
    std::variant<ConnectedDelivery, DisconnectedDelivery, JoinedRoomDelivery, LeftRoomDelivery,
                 PlayerEnteredDelivery, PlayerLeftDelivery, MasterSwitchedDelivery,
                 OperationFailedDelivery, ObjectCreatedDelivery, OwnerChangedDelivery,
                 RoomMessageDelivery, RoomEventDelivery, LoadSceneDelivery>;

} // namespace Tessel::Platform::Rooms
