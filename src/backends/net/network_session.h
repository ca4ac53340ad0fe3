// The networked side of the network room client: its requests queue until the send cycle (the
// front end's Poll, or SendOutgoingCommands) and go out as frames through a RoomTransport; the
// frames that arrive on the transport's thread wait in a locked inbox until the main thread
// polls, so that every notice runs on the main thread between frames.
#pragma once

#include "backends/net/network_room_settings.h"
#include "backends/net/room_transport.h"
#include "backends/rooms/room_client.h"
#include "backends/rooms/room_wire.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Tessel::Platform::Net {

class NetworkSession final : public Rooms::RoomClient {
public:
    NetworkSession(NetworkRoomSettings settings, std::unique_ptr<RoomTransport> transport);
    ~NetworkSession() override;
    NetworkSession(const NetworkSession&) = delete;
    NetworkSession& operator=(const NetworkSession&) = delete;

    // Offline mode belongs to the client that holds this session.
    bool IsOfflineMode() const override { return false; }
    void SetOfflineMode(bool) override {}

    // Opens a connection unless one is open or opening; connected already, asks the service
    // again, which answers that it is. False only for a service URL this client cannot use.
    bool ConnectUsingSettings() override;
    void Disconnect() override;
    // Connects again if need be, as the same player (the service's rejoin secret), and asks to
    // rejoin the room this client was last in.
    bool ReconnectAndRejoin() override;
    void SendOutgoingCommands() override;

    // The send cycle and the dispatch of a frame: sends what is queued, then acts on what has
    // arrived, in order.
    void Poll();
    // Ends the session now: OnDisconnected (ClientRequest) before the call returns.
    void DisconnectNow();

    // For tools that must know when the service has caught up. Sends a ping after everything
    // sent so far and takes in what arrives, without acting on it, until the answer comes:
    // then the service has handled all this client sent, and this client holds all the
    // service sent it before. False when the connection ends or `limit` passes first.
    [[nodiscard]] bool AwaitServiceCaughtUp(std::chrono::milliseconds limit);
    // Acts on what has been taken in.
    void DispatchReceived() { DispatchPending(); }
    // What has been taken in and not yet acted on.
    const std::vector<Rooms::RoomDelivery>& Received() const { return received_; }
    // The connection drops as a failing network's would: what was queued is lost, and the
    // client hears OnDisconnected (ConnectionLost) when it next dispatches.
    void DropConnection();
    bool HasQueuedRequests() const { return !outgoing_.empty(); }
    bool HasConnection() const { return connection_ != 0; }
    std::uint64_t RequestsSent() const { return requestsSent_; }

private:
    // What the transport told, tagged with the connection it came from.
    struct Inbound {
        enum class Kind {
            Open,   // the connection is up
            Text,   // a frame
            Closed, // the connection ended; `text` says why
        };
        std::uint64_t connection = 0;
        Kind kind = Kind::Text;
        std::string text;
    };

    void Submit(Rooms::RoomRequest request) override { outgoing_.push_back(std::move(request)); }
    void TakeDeliveries(std::vector<Rooms::RoomDelivery>& into) override;
    void OnSessionEnded() override { CloseTransport(); }

    void OpenTransport();
    void CloseTransport();
    void Send(const Rooms::ClientFrame& frame);
    // Takes what the transport told into the view's queue, without acting on it.
    void Receive();
    void Take(Inbound& inbound);
    void TakeFrame(const std::string& text);
    void KeepAlive();
    // The ticket the connect frame presents now, or nothing for a guest.
    std::optional<std::string> CurrentSessionTicket() const;

    NetworkRoomSettings settings_;
    std::unique_ptr<RoomTransport> transport_;
    bool isUsable_ = false; // the URL can be used
    std::string unusableWhy_;

    std::mutex mutex_; // guards inbox_
    std::condition_variable arrived_;
    std::vector<Inbound> inbox_;
    std::vector<Inbound> taking_;

    std::uint64_t connection_ = 0; // the connection being listened to; 0: none
    std::uint64_t lastConnection_ = 0;
    bool sessionEnding_ = false; // a delivery that ends the session has been taken in
    bool disconnectAsked_ = false;
    bool refusedByService_ = false;
    std::optional<std::string> rejoinSecret_;
    std::optional<std::string> ticketOfSecret_; // the ticket presented when it was given
    std::vector<Rooms::RoomRequest> outgoing_;
    std::vector<Rooms::RoomDelivery> received_;
    std::uint64_t requestsSent_ = 0;
    std::uint32_t lastPing_ = 0;
    std::uint32_t lastPong_ = 0;
    std::chrono::steady_clock::time_point lastSent_;
};

} // namespace Tessel::Platform::Net
