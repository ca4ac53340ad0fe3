/*
 * Answers each room request inside the call that made it, by handing it to a room host held in
 * this object and then dispatching the deliveries that host has ready. An open session is a
 * connection id in connection_; without one, requests are logged and refused. Offline mode and the
 * session are separate: a disconnect leaves the mode on, so the client can connect again.
 */
#include "backends/offline/offline_room_layer.h"

#include <utility>

namespace Tessel::Platform::Offline {

OfflineRoomLayer::OfflineRoomLayer(std::string userId, std::string nickName, Rooms::RoomLog log)
    : RoomClient(std::move(userId), std::move(nickName), log), host_(log) {}

void OfflineRoomLayer::SetOfflineMode(bool offline) {
    offline_ = offline;
    if (offline && !connection_) {
        OpenLocalSession();
    } else if (!offline && connection_) {
        // Ends the session without a request to the host, so no delivery announces it; the view
        // must then be reset here.
        OnSessionEnded();
        ResetView();
    }
}

bool OfflineRoomLayer::ConnectUsingSettings() {
    if (!offline_) {
        return false;
    }
    if (!connection_) {
        OpenLocalSession();
    }
    return true;
}

void OfflineRoomLayer::Disconnect() {
    if (connection_) {
        Submit(Rooms::DisconnectRequest{});
    }
}

bool OfflineRoomLayer::JoinRandomRoom() {
    return JoinRoom(RANDOM_ROOM_NAME);
}

bool OfflineRoomLayer::JoinRoom(std::string_view name) {
    return CreateRoom(name, RoomOptions{});
}

bool OfflineRoomLayer::LeaveRoom(bool) {
    return RoomClient::LeaveRoom(false);
}

void OfflineRoomLayer::Submit(Rooms::RoomRequest request) {
    if (!connection_) {
        Log("Request refused: the local session is not open");
        return;
    }
    host_.Handle(*connection_, std::move(request));
    DispatchPending();
}

void OfflineRoomLayer::TakeDeliveries(std::vector<Rooms::RoomDelivery>& into) {
    if (connection_) {
        host_.TakeDeliveries(*connection_, into);
    } else {
        into.clear();
    }
}

void OfflineRoomLayer::OnSessionEnded() {
    // A fresh host: no local room outlives the session that made it.
    host_ = Rooms::RoomHost(RoomLogSink());
    // The id came from the host just replaced and means nothing to the new one.
    connection_.reset();
}

void OfflineRoomLayer::OpenLocalSession() {
    // The id must be set before Submit, which would otherwise refuse the connect request.
    connection_ = host_.OpenConnection();
    BeginConnecting();
    Submit(ConnectAsLocalUser());
}

} // namespace Tessel::Platform::Offline
