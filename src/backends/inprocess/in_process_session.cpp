/*
 * Turns a client's calls into requests for the service and applies the deliveries that come back
 * when it is dispatched. A true result means only that the attempt is under way; its outcome
 * arrives with a dispatch.
 */
#include "backends/inprocess/in_process_session.h"

#include "backends/inprocess/in_process_room_service.h"

#include <utility>

namespace Tessel::Platform::InProcess {

InProcessSession::InProcessSession(InProcessRoomService& service, std::string userId,
                                   std::string nickName)
    : RoomClient(std::move(userId), std::move(nickName), service.Log()), service_(service) {
    service_.Register(*this);
}

InProcessSession::~InProcessSession() {
    service_.Unregister(*this);
}

bool InProcessSession::ConnectUsingSettings() {
    // An attempt already under way will bring the answer, so no second request is made.
    if (IsConnecting()) {
        return true;
    }
    // Connected already, the rules answer that it is, so a caller waiting for the answer hears
    // one.
    if (!IsConnectedAndReady()) {
        BeginConnecting();
    }
    Submit(ConnectAsLocalUser());
    return true;
}

void InProcessSession::Disconnect() {
    if (IsConnectedAndReady() || IsConnecting()) {
        Submit(Rooms::DisconnectRequest{});
    }
}

bool InProcessSession::ReconnectAndRejoin() {
    if (InRoom() || LastRoomName().empty()) {
        return false;
    }
    // The connect must be queued ahead of the rejoin, because the service drops requests that come
    // before a connection exists.
    if (!IsConnectedAndReady() && !IsConnecting()) {
        BeginConnecting();
        Submit(ConnectAsLocalUser());
    }
    Submit(Rooms::RejoinRoomRequest{LastRoomName()});
    return true;
}

void InProcessSession::SendOutgoingCommands() {
    service_.Send(*this);
}

void InProcessSession::DisconnectNow() {
    if (!IsConnectedAndReady() && !IsConnecting()) {
        return;
    }
    // Sending and dispatching at once lets the disconnection take effect before this returns,
    // without waiting for a pump. Requests queued earlier go out first.
    Disconnect();
    service_.Send(*this);
    Dispatch();
}

void InProcessSession::TakeDeliveries(std::vector<Rooms::RoomDelivery>& into) {
    // Cleared first, so a session without a connection yields an empty list rather than old
    // deliveries.
    into.clear();
    if (connection_) {
        service_.host_.TakeDeliveries(*connection_, into);
    }
}

void InProcessSession::Dispatch() {
    if (connectionLost_) {
        // Reset before Apply, so a dispatch started from within it, as by DisconnectNow, does not
        // report the same loss twice.
        connectionLost_ = false;
        Rooms::RoomDelivery lost = Rooms::DisconnectedDelivery{DisconnectCause::ConnectionLost};
        Apply(lost);
    }
    DispatchPending();
}

} // namespace Tessel::Platform::InProcess
