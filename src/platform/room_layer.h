// The room layer: how a client meets other players in a room and plays one shared board with
// them. A room has a master client, players who may drop and come back within the room's
// time-to-live, and one networked board object with a single owner. Named messages on the board
// object and raised events reach every player of the room, the sender included, reliably and in
// the order each sender sent them; a message's own copy runs inside the send, while a raised
// event comes back to its raiser through the service like to everyone else. Offline mode runs
// all of it on this client alone, at once.
//
// Everything here runs on the client's main thread: notices, messages and events are dispatched
// between frames (or, offline and for the sender's own copy, inside the call that caused them).
#pragma once

#include "platform/room_player.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Tessel::Platform {

// One argument of a message: a 32-bit integer or a text.
using RoomArgument = std::variant<std::int32_t, std::string>;

struct RoomOptions {
    std::optional<int> maxPlayers; // none: no limit
    bool isVisible = true;         // listed for random joining
    // Milliseconds a dropped player is kept in the room, marked inactive, before it leaves for
    // good; none or 0: a dropped player leaves at once.
    std::optional<int> playerTtl;
};

// The room this client is in, as it last heard of it.
struct RoomInfo {
    std::string name;
    int playerCount = 0; // active players
    RoomOptions options;
};

// Why the connection ended.
enum class DisconnectCause {
    ClientRequest,  // this client asked to disconnect
    ConnectionLost, // the connection dropped
    ServiceRefused, // the service would not take the connection
};

// The return codes of failed room operations.
enum class RoomErrorCode : int {
    NoRandomMatchFound = 32760,  // no open, listed room with a free place
    GameDoesNotExist = 32758,    // no room of that name
    GameFull = 32765,            // the room holds its most players
    GameClosed = 32764,          // the room takes no one any more
    GameIdAlreadyExists = 32766, // a room of that name exists
    ServiceFull = 32762,         // the service holds as many rooms as it may
    OperationNotAllowed = -3,    // the client is not in a state to ask this
};

// A position in the scene that opened the object, in world units.
struct ObjectPosition {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// A networked object as it is created on a client.
struct RoomObjectSpawn {
    int objectId = 0;         // the same on every client of the room
    std::string templateName; // what the object is made from
    ObjectPosition position;
    RoomPlayer creator;
};

// The local copy of a networked object: it receives the object's messages and ownership notices.
class RoomObjectHandler {
public:
    // A message on the object; `sender` names the player who sent it.
    virtual void OnRoomMessage(std::string_view name, std::span<const RoomArgument> arguments,
                               const RoomPlayer& sender) = 0;
    // The object's owner changed; every client hears it, the old owner included.
    virtual void OnOwnerChanged(const RoomPlayer& newOwner,
                                const std::optional<RoomPlayer>& previousOwner) = 0;

protected:
    ~RoomObjectHandler() = default;
};

// The notices of connection, rooms, players and raised events. Every notice has an empty default,
// so a listener overrides only those it needs.
class RoomCallbacks {
public:
    // Connected and ready for matchmaking (also when offline mode is switched on).
    virtual void OnConnectedToMaster() {}
    virtual void OnDisconnected(DisconnectCause) {}
    virtual void OnJoinedRoom() {}
    virtual void OnLeftRoom() {}
    virtual void OnPlayerEnteredRoom(const RoomPlayer&) {}
    // `player.isInactive` tells a player who dropped and may come back within the room's
    // time-to-live from one who left for good.
    virtual void OnPlayerLeftRoom(const RoomPlayer&) {}
    virtual void OnMasterClientSwitched(const RoomPlayer&) {}
    virtual void OnJoinRandomFailed(int, std::string_view) {}
    virtual void OnCreateRoomFailed(int, std::string_view) {}
    virtual void OnJoinRoomFailed(int, std::string_view) {}
    // A raised event; `sender` names the player who raised it.
    virtual void OnEvent(std::uint8_t, const RoomPlayer&) {}

protected:
    ~RoomCallbacks() = default;
};

class RoomLayer {
public:
    // Makes this client's copy of a networked object and returns the handler of its messages
    // (or nothing for an object this client cannot make). Set by the game before any object is
    // created.
    using ObjectFactory = std::function<RoomObjectHandler*(const RoomObjectSpawn&)>;
    // Loads a scene by name on this client (synchronised scene loading).
    using SceneLoader = std::function<void(std::string_view sceneName)>;

    virtual ~RoomLayer() = default;

    // Listeners hear the notices in the order they were added; one removed during a notice
    // hears no later one.
    virtual void AddCallbackTarget(RoomCallbacks& target) = 0;
    virtual void RemoveCallbackTarget(RoomCallbacks& target) = 0;
    virtual void SetObjectFactory(ObjectFactory factory) = 0;
    virtual void SetSceneLoader(SceneLoader loader) = 0;

    // Offline mode: no service; the client is at once connected and ready, its rooms exist only
    // here, it is their only player and their master, and everything it sends runs at once.
    // Switching it on while connected disconnects first.
    virtual bool IsOfflineMode() const = 0;
    virtual void SetOfflineMode(bool offline) = 0;

    // Connects with the configured settings; false when the request could not even be made.
    // Readiness is told by OnConnectedToMaster.
    virtual bool ConnectUsingSettings() = 0;
    virtual bool IsConnected() const = 0;
    virtual bool IsConnectedAndReady() const = 0;
    virtual void Disconnect() = 0;
    // After a dropped connection: connects again and rejoins the room this client was in, as
    // the same player. False when there is nothing to rejoin or the request could not be made.
    virtual bool ReconnectAndRejoin() = 0;

    // Room operations; false when the request could not be made. Their outcome is told by the
    // notices (joined, or the matching failure with a code and a message).
    virtual bool JoinRandomRoom() = 0;
    virtual bool CreateRoom(std::string_view name, const RoomOptions& options) = 0;
    virtual bool JoinRoom(std::string_view name) = 0;
    // Leaves the room; with `becomeInactive` the player stays in it, inactive, for the room's
    // time-to-live and may rejoin.
    virtual bool LeaveRoom(bool becomeInactive) = 0;

    virtual bool InRoom() const = 0;
    virtual std::optional<RoomInfo> CurrentRoom() const = 0;
    virtual const RoomPlayer& LocalPlayer() const = 0;
    // The other players of the room, active and inactive, by actor number.
    virtual const std::vector<RoomPlayer>& OtherPlayers() const = 0;
    virtual bool IsMasterClient() const = 0;
    virtual std::optional<RoomPlayer> MasterClient() const = 0;

    // With it on, a scene the master loads for the room is loaded by every player of the room.
    virtual void SetAutomaticallySyncScene(bool on) = 0;
    // Loads the scene on this client and, when it is the master with synchronisation on, on
    // every player of the room.
    virtual void LoadLevel(std::string_view sceneName) = 0;

    // Creates a networked object in the room, owned by this client, on every client of the room
    // (this one inside the call). Returns its identifier, or nothing outside a room.
    virtual std::optional<int> InstantiateRoomObject(std::string_view templateName,
                                                     ObjectPosition position) = 0;
    // The local copy of the object is going away: from now on its messages and notices reach
    // nothing on this client. The object itself stays in the room. A handler that no longer is
    // the object's (a newer copy replaced it) changes nothing.
    virtual void ReleaseObjectHandler(int objectId, const RoomObjectHandler& handler) = 0;
    // The object's current owner as this client knows it.
    virtual std::optional<RoomPlayer> ObjectOwner(int objectId) const = 0;
    // Hands the object to another player of the room; only its owner may.
    virtual void TransferOwnership(int objectId, const RoomPlayer& newOwner) = 0;
    // A message on the object to every player of the room, this client included (inside the
    // call).
    virtual void SendRoomMessage(int objectId, std::string_view name,
                                 std::vector<RoomArgument> arguments) = 0;
    // An event to every player of the room, this client included: offline inside the call,
    // otherwise in its place in the room's order, after the round trip.
    virtual void RaiseEvent(std::uint8_t code) = 0;
    // Sends what is queued now instead of at the next send cycle.
    virtual void SendOutgoingCommands() = 0;
};

} // namespace Tessel::Platform
