/*
 * Answers the game's questions from a local view of the room and turns its calls into requests for
 * Submit(). Joining, leaving and ownership transfers do not touch the view here; deliveries change
 * it later. Creating the object and sending a message also act locally at once, after their
 * request has been submitted. The factory, the scene loader and object handlers are the game's
 * code and may call back into this class, so object_ is checked again after they run.
 */
#include "backends/rooms/room_client.h"

#include <algorithm>

namespace Tessel::Platform::Rooms {

RoomClient::RoomClient(std::string userId, std::string nickName, RoomLog log)
    : log_(std::move(log)) {
    local_.userId = std::move(userId);
    local_.nickName = std::move(nickName);
    local_.isLocal = true;
}

// True means only that the request was submitted; whether a room was joined is learned from a
// later delivery. The same goes for CreateRoom and JoinRoom.
bool RoomClient::JoinRandomRoom() {
    if (!MayMatch()) {
        return false;
    }
    Submit(JoinRandomRoomRequest{});
    return true;
}

bool RoomClient::CreateRoom(std::string_view name, const RoomOptions& options) {
    if (!MayMatch()) {
        return false;
    }
    Submit(CreateRoomRequest{std::string(name), options});
    return true;
}

bool RoomClient::JoinRoom(std::string_view name) {
    if (!MayMatch()) {
        return false;
    }
    Submit(JoinRoomRequest{std::string(name)});
    return true;
}

bool RoomClient::LeaveRoom(bool becomeInactive) {
    if (!InRoom()) {
        return false;
    }
    Submit(LeaveRoomRequest{becomeInactive});
    return true;
}

std::optional<RoomInfo> RoomClient::CurrentRoom() const {
    if (!room_) {
        return std::nullopt;
    }
    RoomInfo info = *room_;
    // Counts the local player and the active others: with two others, one of them inactive, the
    // result is 2.
    info.playerCount =
        1 +
        static_cast<int>(std::count_if(others_.begin(), others_.end(),
                                       [](const RoomPlayer& other) { return !other.isInactive; }));
    return info;
}

bool RoomClient::IsMasterClient() const {
    // The room check is needed because outside a room both numbers are 0 and would match.
    return InRoom() && masterActorNumber_ == local_.actorNumber;
}

std::optional<RoomPlayer> RoomClient::MasterClient() const {
    if (!InRoom()) {
        return std::nullopt;
    }
    if (masterActorNumber_ == local_.actorNumber) {
        return local_;
    }
    const auto found = std::find_if(others_.begin(), others_.end(), [&](const RoomPlayer& other) {
        return other.actorNumber == masterActorNumber_;
    });
    // Empty when the master's number matches no player in the view.
    return found == others_.end() ? std::nullopt : std::optional<RoomPlayer>(*found);
}

void RoomClient::LoadLevel(std::string_view sceneName) {
    // The others hear of the scene before anything the new scene creates.
    if (syncScene_ && IsMasterClient()) {
        Submit(LoadSceneRequest{std::string(sceneName)});
    }
    // The local scene loads for everyone who calls this, in a room or not; only the request above
    // is the master's alone.
    if (sceneLoader_) {
        sceneLoader_(sceneName);
    }
}

std::optional<int> RoomClient::InstantiateRoomObject(std::string_view templateName,
                                                     ObjectPosition position) {
    if (!InRoom()) {
        return std::nullopt;
    }
    // The master may make a new object over the one held; any other player is refused.
    if (object_ && !IsMasterClient()) {
        Log("Instantiate refused: the room already holds object " +
            std::to_string(object_->objectId));
        return std::nullopt;
    }
    const int objectId = local_.actorNumber;
    // The new object is in place before the request and the factory, so a message sent from inside
    // the factory finds it and is queued.
    object_ = HeldObject{};
    object_->objectId = objectId;
    object_->owner = local_;
    Submit(InstantiateRequest{objectId, std::string(templateName), position});
    MakeCopy(RoomObjectSpawn{objectId, std::string(templateName), position, local_});
    return objectId;
}

void RoomClient::MakeCopy(const RoomObjectSpawn& spawn) {
    if (!factory_) {
        return;
    }
    object_->isBeingMade = true;
    RoomObjectHandler* handler = factory_(spawn);
    // The factory may have led to the object being dropped or replaced, and the new handler must
    // not be attached to another one.
    if (!object_ || object_->objectId != spawn.objectId) {
        return;
    }
    object_->handler = handler;
    object_->isBeingMade = false;
    // The list is moved out first, since a handler may change or drop object_ while the loop runs.
    const std::vector<WaitingCopy> waiting = std::exchange(object_->waitingCopies, {});
    for (const WaitingCopy& copy : waiting) {
        // Stops once a message has led to the handler being released or the object replaced, as
        // the pointer may no longer be valid.
        if (handler == nullptr || !object_ || object_->handler != handler) {
            break;
        }
        handler->OnRoomMessage(copy.name, copy.arguments, local_);
    }
}

void RoomClient::ReleaseObjectHandler(int objectId, const RoomObjectHandler& handler) {
    // The address is compared so that an old copy's late release cannot detach the handler of a
    // newer one. The object itself stays held, with its owner.
    if (object_ && object_->objectId == objectId && object_->handler == &handler) {
        object_->handler = nullptr;
        object_->waitingCopies.clear();
    }
}

std::optional<RoomPlayer> RoomClient::ObjectOwner(int objectId) const {
    if (!object_ || object_->objectId != objectId || !object_->owner) {
        return std::nullopt;
    }
    // The owner as the client sees it now, active or not; as last heard if it is gone.
    const int ownerActorNumber = object_->owner->actorNumber;
    // Number 0 means the local player is outside a room, so it must not match an owner.
    if (local_.actorNumber != 0 && ownerActorNumber == local_.actorNumber) {
        return local_;
    }
    const auto found = std::find_if(others_.begin(), others_.end(), [&](const RoomPlayer& other) {
        return other.actorNumber == ownerActorNumber;
    });
    return found == others_.end() ? object_->owner : std::optional<RoomPlayer>(*found);
}

void RoomClient::TransferOwnership(int objectId, const RoomPlayer& newOwner) {
    // The owner in the view stays as it is until the host reports the change.
    Submit(TransferOwnershipRequest{objectId, newOwner.actorNumber});
}

void RoomClient::SendRoomMessage(int objectId, std::string_view name,
                                 std::vector<RoomArgument> arguments) {
    // Read before Submit(), so whether the local copy runs depends on the room as it was at the
    // call. Outside a room the request still goes out, but nothing runs here.
    const bool runsHere = InRoom();
    Submit(RoomMessageRequest{objectId, std::string(name), arguments});
    if (!runsHere) {
        return;
    }
    // While the factory runs there is no handler yet, so the message waits for MakeCopy() to run
    // it.
    if (object_ && object_->objectId == objectId && object_->isBeingMade) {
        object_->waitingCopies.push_back({std::string(name), std::move(arguments)});
    } else if (RoomObjectHandler* handler = HandlerOf(objectId, name)) {
        handler->OnRoomMessage(name, arguments, local_);
    }
}

void RoomClient::RaiseEvent(std::uint8_t code) {
    Submit(RaiseEventRequest{code});
}

void RoomClient::ResetView() {
    session_ = Session::Disconnected;
    LeaveRoomView();
    // Unlike LeaveRoomView(), which keeps them for a rejoin, this also forgets the object and the
    // last room's name.
    object_.reset();
    lastRoomName_.clear();
}

void RoomClient::LeaveRoomView() {
    room_.reset();
    others_.clear();
    masterActorNumber_ = 0;
    local_.actorNumber = 0;
}

RoomPlayer RoomClient::Seen(RoomPlayer player) const {
    // A record of this client's own player is swapped for local_; any other is marked as not
    // local, whatever its sender set.
    if (local_.actorNumber != 0 && player.actorNumber == local_.actorNumber) {
        return local_;
    }
    player.isLocal = false;
    return player;
}

RoomObjectHandler* RoomClient::HandlerOf(int objectId, std::string_view messageName) const {
    // Null has two meanings: an unknown object is logged, while a held object without a handler
    // drops the message silently.
    if (!object_ || object_->objectId != objectId) {
        Log("Message \"" + std::string(messageName) + "\" for object " + std::to_string(objectId) +
            " dropped: this client holds no such object");
        return nullptr;
    }
    return object_->handler;
}

void RoomClient::Log(std::string_view line) const {
    if (log_) {
        log_(line);
    }
}

} // namespace Tessel::Platform::Rooms
