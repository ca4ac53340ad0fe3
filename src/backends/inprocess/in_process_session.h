// The networked side of an in-process room client: its requests wait in an outgoing queue until
// the service takes them, and it hears the rules' deliveries when the service dispatches.
#pragma once

#include "backends/rooms/room_client.h"
#include "backends/rooms/room_host.h"

#include <optional>
#include <string>
#include <vector>

namespace Tessel::Platform::InProcess {

class InProcessRoomService;

class InProcessSession final : public Rooms::RoomClient {
public:
    InProcessSession(InProcessRoomService& service, std::string userId, std::string nickName);
    ~InProcessSession() override;
    InProcessSession(const InProcessSession&) = delete;
    InProcessSession& operator=(const InProcessSession&) = delete;

    // Offline mode belongs to the client that holds this session.
    bool IsOfflineMode() const override { return false; }
    void SetOfflineMode(bool) override {}

    // Queues a connect request, unless connecting already; connected, the rules answer it with
    // OnConnectedToMaster again.
    bool ConnectUsingSettings() override;
    void Disconnect() override;
    // Connects again if need be and asks to rejoin the room this client was last in.
    bool ReconnectAndRejoin() override;
    void SendOutgoingCommands() override;

    // Ends the session now: sends what is queued, then the disconnect, and dispatches what is
    // left, so the listeners hear OnDisconnected before the call returns.
    void DisconnectNow();

private:
    friend class InProcessRoomService;

    void Submit(Rooms::RoomRequest request) override { outgoing_.push_back(std::move(request)); }
    void TakeDeliveries(std::vector<Rooms::RoomDelivery>& into) override;
    void OnSessionEnded() override { connection_.reset(); }

    // Tells a dropped connection first, then the waiting deliveries.
    void Dispatch();

    InProcessRoomService& service_;
    std::vector<Rooms::RoomRequest> outgoing_;      // in the order they were asked
    std::optional<Rooms::ConnectionId> connection_; // while the service holds one
    bool connectionLost_ = false;                   // dropped; told at the next dispatch
};

} // namespace Tessel::Platform::InProcess
