// The networked side of the network room client: its requests queue until the send cycle (the
// front end's Poll, or SendOutgoingCommands) and go out as frames through a RoomTransport; the
// frames that arrive on the transport's thread wait in a locked inbox until the main thread
// polls, so that every notice runs on the main thread between frames. When the service is several
// instances, one that does not host the room asked for redirects the session to the one that
// does; the session follows at once, as the same player where it can, and the room layer above
// sees only the answer of the host. The session asks for numbered frames: it acknowledges what it
// has taken in, keeps each play request it sent from a room until the service acknowledges it,
// and on connecting again as the same player states what it holds and sends again what the
// service had not handled, so that a broken connection loses nothing either way.
#pragma once

#include "backends/net/network_room_settings.h"
#include "backends/net/room_transport.h"
#include "backends/rooms/room_client.h"
#include "backends/rooms/room_wire.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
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
    // again, which answers that it is. False only for a service URL this client cannot use. A
    // new connection goes to the settings' service, wherever a redirect led the last one.
    bool ConnectUsingSettings() override;
    void Disconnect() override;
    // Connects again if need be, as the same player (the service's rejoin secret), and asks to
    // rejoin the room this client was last in, at the instance that hosts it.
    bool ReconnectAndRejoin() override;
    // Sends what is queued, and acknowledges now and then what has been taken in.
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
    // The connection drops as a failing network's would: what was queued is lost but for the
    // play requests, which go again once the session is back as the same player, and the client
    // hears OnDisconnected (ConnectionLost) when it next dispatches.
    void DropConnection();
    bool HasQueuedRequests() const { return !outgoing_.empty(); }
    bool HasConnection() const { return connection_ != 0; }
    std::uint64_t RequestsSent() const { return requestsSent_; }
    // The instance this session talks to now: the settings' service, or where a redirect led.
    const std::string& CurrentServiceUrl() const { return currentUrl_; }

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

    // A request on its way; a numbered one is kept in the continuity until acknowledged.
    struct Outgoing {
        std::optional<Rooms::RoomRequest> request; // none for a numbered one
        std::uint64_t number = 0;
    };

    // What a numbered session keeps for one instance of the service: the identity it was given
    // there and the numbers of both sides.
    struct Continuity {
        std::string secret;
        bool isNumbered = false;        // the service's welcome answered the numbering
        std::uint64_t lastDelivery = 0; // the last numbered delivery taken in
        std::uint64_t toldDelivery = 0; // the last one acknowledged to the service
        std::uint64_t lastRequest = 0;  // the last request number given
        struct Sent {
            std::uint64_t number = 0;
            std::string frame; // numbered, as written
        };
        std::deque<Sent> unacknowledged; // numbered requests the service has not acknowledged
    };

    void Submit(Rooms::RoomRequest request) override;
    void TakeDeliveries(std::vector<Rooms::RoomDelivery>& into) override;
    void OnSessionEnded() override { CloseTransport(); }

    // Why the URL cannot be used, or nothing when it can.
    static std::optional<std::string> UnusableBecause(const std::string& url);
    void OpenTransport();
    // Connects to the instance the frame names and asks there what the frame says.
    void FollowRedirect(Rooms::RedirectFrame& redirect);
    void CloseTransport();
    void Send(const Rooms::ClientFrame& frame);
    // Takes what the transport told into the view's queue, without acting on it.
    void Receive();
    void Take(Inbound& inbound);
    void TakeFrame(const std::string& text);
    void KeepAlive();
    // Writes the numbered requests after those written on this connection, up to `number`, once
    // the connection's welcome has come.
    void SendNumberedUpTo(std::uint64_t number);
    void TakeWelcome(Rooms::WelcomeFrame& welcome);
    void AcknowledgeDeliveries();
    // The frame that opens a session at the current instance: the login's ticket and the secret
    // that instance handed out, if any.
    Rooms::ConnectFrame ConnectFrameNow(std::string nickName);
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
    std::string missedTooMuch_; // why the service could not bring this player up to date
    std::string currentUrl_;    // where the connection goes: the settings' URL or a redirect's
    // By instance: the rejoin secret each handed out (a player is itself only where it was
    // named) and the numbers of the session there.
    std::map<std::string, Continuity> continuities_;
    bool isWelcomed_ = false;    // the welcome of the current connection has come
    std::uint64_t sentUpTo_ = 0; // numbered requests written on the current connection
    std::chrono::steady_clock::time_point lastAcknowledged_;
    bool redirectConnecting_ = false;           // the redirect target's "connected" is not news
    int redirectsInARow_ = 0;                   // since the last answer of a host
    std::optional<std::string> ticketOfSecret_; // the ticket presented when it was given
    std::vector<Outgoing> outgoing_;
    std::vector<Rooms::RoomDelivery> received_;
    std::uint64_t requestsSent_ = 0;
    std::uint32_t lastPing_ = 0;
    std::uint32_t lastPong_ = 0;
    std::chrono::steady_clock::time_point lastSent_;
};

} // namespace Tessel::Platform::Net
