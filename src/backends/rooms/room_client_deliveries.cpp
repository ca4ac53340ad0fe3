// How a room client acts on the host's deliveries: each one updates the view first, then tells
// the listeners, the object's copy or the scene loader.
#include "backends/rooms/room_client.h"

#include <algorithm>

namespace Tessel::Platform::Rooms {

// A call made from inside a listener returns at once, because the outer call is still walking
// batch_ and a nested TakeDeliveries would replace the vector under its loop. What such a listener
// causes is not lost: the outer loop takes further batches until one comes back empty, so it is
// applied after the current one.
void RoomClient::DispatchPending() {
    if (dispatching_) {
        return;
    }
    dispatching_ = true;
    // Clears the flag on every way out, a throwing listener included; a flag left set would make
    // each later call return without applying anything.
    struct Done {
        bool& dispatching;
        ~Done() { dispatching = false; }
    } done{dispatching_};
    for (TakeDeliveries(batch_); !batch_.empty(); TakeDeliveries(batch_)) {
        for (RoomDelivery& delivery : batch_) {
            Apply(delivery);
        }
    }
}

// The type held by the variant picks the On overload, so a new alternative in RoomDelivery needs
// its own overload. Deliveries are passed as non-const so that the handlers can move their
// contents out.
void RoomClient::Apply(RoomDelivery& delivery) {
    std::visit([&](auto& typed) { On(typed); }, delivery);
}

void RoomClient::On(ConnectedDelivery&) {
    session_ = Session::Ready;
    callbacks_.Tell([](RoomCallbacks& target) { target.OnConnectedToMaster(); });
}

// All state is settled before the listeners hear of the end, so that a listener which starts a new
// session from OnDisconnected does not have it overwritten by the lines above.
void RoomClient::On(DisconnectedDelivery& delivery) {
    session_ = Session::Disconnected;
    LeaveRoomView();
    OnSessionEnded();
    callbacks_.Tell([&](RoomCallbacks& target) { target.OnDisconnected(delivery.cause); });
}

void RoomClient::On(JoinedRoomDelivery& delivery) {
    // A rejoiner keeps object_ with its handler, since no new ObjectCreatedDelivery would bring
    // them back; a fresh joiner must not carry over an object from an earlier room.
    if (!delivery.isRejoin) {
        object_.reset();
    }
    local_.actorNumber = delivery.localActorNumber;
    room_ = std::move(delivery.room);
    lastRoomName_ = room_->name;
    masterActorNumber_ = delivery.masterActorNumber;
    others_.clear();
    for (RoomPlayer& player : delivery.players) {
        // others_ leaves out the local player and inherits the ascending order of the delivery:
        // players 1, 2, 3 with local number 2 give 1, 3. The binary search for entering players
        // relies on that order.
        if (player.actorNumber != local_.actorNumber) {
            others_.push_back(std::move(player));
        }
    }
    callbacks_.Tell([](RoomCallbacks& target) { target.OnJoinedRoom(); });
}

void RoomClient::On(LeftRoomDelivery&) {
    LeaveRoomView();
    callbacks_.Tell([](RoomCallbacks& target) { target.OnLeftRoom(); });
}

void RoomClient::On(PlayerEnteredDelivery& delivery) {
    const RoomPlayer player = Seen(std::move(delivery.player));
    const auto place = std::lower_bound(
        others_.begin(), others_.end(), player.actorNumber,
        [](const RoomPlayer& other, int actorNumber) { return other.actorNumber < actorNumber; });
    // A player already listed, such as an inactive one coming back, is replaced in place, so no
    // number appears twice. With others_ at 1, 3, an entering 2 goes between them, while an
    // entering 3 overwrites the old entry.
    if (place != others_.end() && place->actorNumber == player.actorNumber) {
        *place = player;
    } else {
        others_.insert(place, player);
    }
    callbacks_.Tell([&](RoomCallbacks& target) { target.OnPlayerEnteredRoom(player); });
}

void RoomClient::On(PlayerLeftDelivery& delivery) {
    const RoomPlayer player = Seen(std::move(delivery.player));
    const auto found = std::find_if(others_.begin(), others_.end(), [&](const RoomPlayer& other) {
        return other.actorNumber == player.actorNumber;
    });
    if (found != others_.end()) {
        // An inactive player stays listed with its flag set; one gone for good is erased.
        // Listeners are told in both cases, even when the player was not listed.
        if (player.isInactive) {
            found->isInactive = true;
        } else {
            others_.erase(found);
        }
    }
    callbacks_.Tell([&](RoomCallbacks& target) { target.OnPlayerLeftRoom(player); });
}

void RoomClient::On(MasterSwitchedDelivery& delivery) {
    const RoomPlayer master = Seen(std::move(delivery.newMaster));
    masterActorNumber_ = master.actorNumber;
    callbacks_.Tell([&](RoomCallbacks& target) { target.OnMasterClientSwitched(master); });
}

void RoomClient::On(OperationFailedDelivery& delivery) {
    const int code = static_cast<int>(delivery.code);
    // A view into the delivery, which lives only as long as its batch; a listener that wants the
    // text later must copy it.
    const std::string_view message = delivery.message;
    switch (delivery.operation) {
    case RoomOperation::JoinRandom:
        callbacks_.Tell([&](RoomCallbacks& target) { target.OnJoinRandomFailed(code, message); });
        break;
    case RoomOperation::Create:
        callbacks_.Tell([&](RoomCallbacks& target) { target.OnCreateRoomFailed(code, message); });
        break;
    case RoomOperation::Join:
        callbacks_.Tell([&](RoomCallbacks& target) { target.OnJoinRoomFailed(code, message); });
        break;
    }
}

void RoomClient::On(ObjectCreatedDelivery& delivery) {
    RoomObjectState& state = delivery.object;
    // Starts from an empty HeldObject so nothing of a previous object remains. Id and owner are
    // filled in before MakeCopy, so they are already in place while the copy is made.
    object_ = HeldObject{};
    object_->objectId = state.objectId;
    object_->owner = Seen(std::move(state.owner));
    MakeCopy(RoomObjectSpawn{state.objectId, std::move(state.templateName), state.position,
                             Seen(std::move(state.creator))});
}

void RoomClient::On(OwnerChangedDelivery& delivery) {
    if (!object_ || object_->objectId != delivery.objectId) {
        Log("Owner change of object " + std::to_string(delivery.objectId) +
            " dropped: this client holds no such object");
        return;
    }
    const RoomPlayer newOwner = Seen(std::move(delivery.newOwner));
    std::optional<RoomPlayer> previousOwner;
    if (delivery.previousOwner) {
        previousOwner = Seen(std::move(*delivery.previousOwner));
    }
    // The owner is recorded before the handler is told, and also when there is no handler yet, so
    // object_ stays current either way.
    object_->owner = newOwner;
    if (object_->handler != nullptr) {
        object_->handler->OnOwnerChanged(newOwner, previousOwner);
    }
}

void RoomClient::On(RoomMessageDelivery& delivery) {
    if (RoomObjectHandler* handler = HandlerOf(delivery.objectId, delivery.name)) {
        handler->OnRoomMessage(delivery.name, delivery.arguments, Seen(std::move(delivery.sender)));
    }
}

void RoomClient::On(RoomEventDelivery& delivery) {
    const RoomPlayer sender = Seen(std::move(delivery.sender));
    callbacks_.Tell([&](RoomCallbacks& target) { target.OnEvent(delivery.code, sender); });
}

void RoomClient::On(LoadSceneDelivery& delivery) {
    // Without scene syncing or without a loader the delivery is dropped; the scene name is not
    // kept for later.
    if (syncScene_ && sceneLoader_) {
        sceneLoader_(delivery.sceneName);
    }
}

} // namespace Tessel::Platform::Rooms
