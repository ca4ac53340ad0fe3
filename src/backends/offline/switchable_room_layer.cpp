/*
 * Keeps two room layers side by side and picks the one in use at each call, by asking the offline
 * layer for its mode; no second flag has to be kept in step. What must survive a switch is given
 * to both layers, whichever is active.
 */
#include "backends/offline/switchable_room_layer.h"

#include <utility>

namespace Tessel::Platform::Offline {

SwitchableRoomLayer::SwitchableRoomLayer(Rooms::RoomClient& session, std::string userId,
                                         std::string nickName, Rooms::RoomLog log)
    : session_(session), offline_(std::move(userId), std::move(nickName), std::move(log)) {}

void SwitchableRoomLayer::AddCallbackTarget(RoomCallbacks& target) {
    session_.AddCallbackTarget(target);
    offline_.AddCallbackTarget(target);
}

void SwitchableRoomLayer::RemoveCallbackTarget(RoomCallbacks& target) {
    // Undoes both registrations; a target left in one layer would still be told of events after a
    // switch.
    session_.RemoveCallbackTarget(target);
    offline_.RemoveCallbackTarget(target);
}

void SwitchableRoomLayer::SetObjectFactory(ObjectFactory factory) {
    // The first layer gets a copy and the last the original; moving first would leave the second
    // an empty factory.
    session_.SetObjectFactory(factory);
    offline_.SetObjectFactory(std::move(factory));
}

void SwitchableRoomLayer::ReleaseObjectHandler(int objectId, const RoomObjectHandler& handler) {
    // A copy made while offline mode was switched the other way lives in the other layer.
    session_.ReleaseObjectHandler(objectId, handler);
    offline_.ReleaseObjectHandler(objectId, handler);
}

void SwitchableRoomLayer::SetSceneLoader(SceneLoader loader) {
    session_.SetSceneLoader(loader);
    offline_.SetSceneLoader(std::move(loader));
}

void SwitchableRoomLayer::SetOfflineMode(bool offline) {
    // Runs before the mode changes, so listeners hear the disconnect while the session is still
    // the active layer. Asking for offline mode when it is already on skips this.
    if (offline && !offline_.IsOfflineMode()) {
        EndSessionNow();
    }
    offline_.SetOfflineMode(offline);
}

void SwitchableRoomLayer::SetAutomaticallySyncScene(bool on) {
    session_.SetAutomaticallySyncScene(on);
    offline_.SetAutomaticallySyncScene(on);
}

RoomLayer& SwitchableRoomLayer::Active() {
    return offline_.IsOfflineMode() ? static_cast<RoomLayer&>(offline_) : session_;
}

const RoomLayer& SwitchableRoomLayer::Active() const {
    return offline_.IsOfflineMode() ? static_cast<const RoomLayer&>(offline_) : session_;
}

} // namespace Tessel::Platform::Offline
