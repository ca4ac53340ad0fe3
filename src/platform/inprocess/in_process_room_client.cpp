/*
 * Joins two room layers behind one interface: a session that talks to the in-process service, and
 * an offline layer. Active picks one by asking the offline layer for its mode, and requests and
 * queries go to the picked one. Listeners, the object factory, the scene loader and the scene-sync
 * flag are given to both, so they stay in force when the mode switches.
 */
#include "platform/inprocess/in_process_room_client.h"

#include "platform/inprocess/in_process_room_service.h"

#include <utility>

namespace Tessel::Platform::InProcess {

// The session is built first and takes copies, so both strings are still intact when the offline
// layer moves them.
InProcessRoomClient::InProcessRoomClient(InProcessRoomService& service, std::string userId,
                                         std::string nickName)
    : session_(service, userId, nickName),
      offline_(std::move(userId), std::move(nickName), service.Log()) {}

void InProcessRoomClient::AddCallbackTarget(RoomCallbacks& target) {
    session_.AddCallbackTarget(target);
    offline_.AddCallbackTarget(target);
}

void InProcessRoomClient::RemoveCallbackTarget(RoomCallbacks& target) {
    session_.RemoveCallbackTarget(target);
    offline_.RemoveCallbackTarget(target);
}

void InProcessRoomClient::SetObjectFactory(ObjectFactory factory) {
    session_.SetObjectFactory(factory);
    offline_.SetObjectFactory(std::move(factory));
}

void InProcessRoomClient::ReleaseObjectHandler(int objectId, const RoomObjectHandler& handler) {
    // A copy made while offline mode was switched the other way lives in the other layer.
    session_.ReleaseObjectHandler(objectId, handler);
    offline_.ReleaseObjectHandler(objectId, handler);
}

void InProcessRoomClient::SetSceneLoader(SceneLoader loader) {
    session_.SetSceneLoader(loader);
    offline_.SetSceneLoader(std::move(loader));
}

void InProcessRoomClient::SetOfflineMode(bool offline) {
    // The session has to end before the offline layer switches on, or listeners would hear
    // OnConnectedToMaster ahead of OnDisconnected.
    if (offline && !offline_.IsOfflineMode()) {
        session_.DisconnectNow();
    }
    offline_.SetOfflineMode(offline);
}

void InProcessRoomClient::SetAutomaticallySyncScene(bool on) {
    session_.SetAutomaticallySyncScene(on);
    offline_.SetAutomaticallySyncScene(on);
}

RoomLayer& InProcessRoomClient::Active() {
    return offline_.IsOfflineMode() ? static_cast<RoomLayer&>(offline_) : session_;
}

const RoomLayer& InProcessRoomClient::Active() const {
    return offline_.IsOfflineMode() ? static_cast<const RoomLayer&>(offline_) : session_;
}

} // namespace Tessel::Platform::InProcess
