/*
 * Carries requests from the sessions to the room rules and decides when sessions take their
 * deliveries. Sessions register themselves when built and unregister when destroyed, so sessions_
 * holds plain pointers without owning them. A connection is opened when a connect request finds
 * the session without one.
 */
#include "backends/inprocess/in_process_room_service.h"

#include "backends/inprocess/in_process_room_client.h"
#include "backends/inprocess/in_process_session.h"

#include <algorithm>
#include <utility>

namespace Tessel::Platform::InProcess {

InProcessRoomService::InProcessRoomService(Rooms::RoomLog log)
    : log_(std::move(log)), host_(log_) {}

void InProcessRoomService::Pump(std::int64_t nowMs) {
    for (std::size_t index = 0; index < sessions_.size(); ++index) {
        Send(*sessions_[index]);
    }
    host_.Tick(nowMs);
    // All requests are in and the time has moved on before the first dispatch, so what a later
    // client sent can reach an earlier one in the same cycle.
    for (std::size_t index = 0; index < sessions_.size(); ++index) {
        sessions_[index]->Dispatch();
    }
}

void InProcessRoomService::DropConnection(InProcessRoomClient& client) {
    InProcessSession& session = client.session_;
    session.outgoing_.clear();
    // The queue is emptied either way, but only a client that had a connection is told of the
    // loss.
    if (session.connection_) {
        host_.ConnectionDropped(*session.connection_);
        session.connection_.reset();
        session.connectionLost_ = true;
    }
}

void InProcessRoomService::Register(InProcessSession& session) {
    sessions_.push_back(&session);
}

void InProcessRoomService::Unregister(InProcessSession& session) {
    // A session destroyed while connected looks to the rules like a dropped connection.
    if (session.connection_) {
        host_.ConnectionDropped(*session.connection_);
    }
    std::erase(sessions_, &session);
}

void InProcessRoomService::Send(InProcessSession& session) {
    // Taking the whole queue first keeps this loop valid if a request is queued while another is
    // handled.
    std::vector<Rooms::RoomRequest> requests = std::move(session.outgoing_);
    session.outgoing_.clear();
    for (Rooms::RoomRequest& request : requests) {
        if (std::holds_alternative<Rooms::ConnectRequest>(request) && !session.connection_) {
            session.connection_ = host_.OpenConnection();
        }
        // Order matters: with a rejoin queued ahead of a connect, the rejoin is dropped and the
        // connect then opens the connection.
        if (!session.connection_) {
            if (log_) {
                log_("Request of a client without a connection dropped");
            }
            continue;
        }
        host_.Handle(*session.connection_, std::move(request));
    }
    // The queue keeps its storage for the next requests.
    if (session.outgoing_.empty()) {
        requests.clear();
        std::swap(session.outgoing_, requests);
    }
}

} // namespace Tessel::Platform::InProcess
