// The room service of tessel-server: one RoomHost for every WebSocket connection at /rooms,
// with the checks a service open to anyone needs. It names each connection's player itself
// (from a session ticket of this server's accounts, from the rejoin secret it handed out, or as
// a new guest), enforces the play policy (board messages from the owner, the level and its end
// from the master, two players a room), caps frames, rates, connections, rooms and each
// connection's outgoing queue, and drops connections that go quiet. Every refusal answers an
// error frame and writes one log line. A client that asks for numbered frames gets each delivery
// numbered, and the service keeps what the client has not acknowledged for as long as it keeps
// the player's identity, so that a connection that breaks loses neither what was written to it
// nor what its client wrote. It runs on the server's one thread. With a directory it is
// one instance of several: it claims its rooms' names there, and sends a player who asks for a
// room that another instance hosts on to that instance.
#pragma once

#include "backends/rooms/room_host.h"
#include "backends/rooms/room_refusal.h"
#include "backends/rooms/room_wire.h"
#include "room_directory.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Tessel::Server {

struct RoomServiceSettings {
    std::size_t frameLimit = 64 * 1024;   // bytes of one incoming frame
    int framesPerSecond = 50;             // incoming frames a connection may send in a second
    std::size_t mostConnections = 20000;  // open room connections at once
    std::size_t mostRooms = 10000;        // rooms at once
    std::chrono::seconds idleTimeout{60}; // a connection that sends nothing for this long
    std::size_t queueLimit = 1024 * 1024; // bytes waiting to be sent to one connection
    // Deliveries to one player kept until its client acknowledges them, in frames and in bytes;
    // beyond either the oldest are let go, and a client that comes back without them cannot be
    // brought up to date.
    std::size_t mostUnacknowledged = 1024;
    std::size_t mostUnacknowledgedBytes = 256 * 1024;
};

// The account id of a live session ticket of this server's accounts, or nothing.
using TicketCheck = std::function<std::optional<std::string>(std::string_view ticket)>;

// One WebSocket connection as the service drives it; the socket side implements it.
class RoomPeer {
public:
    // Queues one text frame after those queued before; the text is copied.
    virtual void Send(std::string_view frame) = 0;
    // Closes after the queued frames have gone, with a close reason.
    virtual void Close(std::string_view reason) = 0;
    // Drops the connection now, whatever is queued.
    virtual void Abort() = 0;
    // Bytes queued and not yet written.
    virtual std::size_t QueuedBytes() const = 0;

protected:
    ~RoomPeer() = default;
};

class RoomService {
public:
    using Log = std::function<void(std::string_view line)>;

    RoomService(boost::asio::io_context& context, RoomServiceSettings settings,
                TicketCheck checkTicket, Log log);
    RoomService(const RoomService&) = delete;
    RoomService& operator=(const RoomService&) = delete;
    ~RoomService();

    const RoomServiceSettings& Settings() const { return settings_; }
    // Makes this service one instance of several that share `directory`; before any connection.
    void UseDirectory(std::unique_ptr<RoomDirectory> directory);

    // A new connection; nothing when the service is full, in which case the peer has been
    // told and is closing.
    std::optional<Platform::Rooms::ConnectionId> Open(RoomPeer& peer, std::string_view address);
    // One frame the connection sent; `isText` false for a binary frame.
    void Received(Platform::Rooms::ConnectionId id, std::string_view frame, bool isText);
    // The connection is gone; its peer is no longer used.
    void Closed(Platform::Rooms::ConnectionId id);
    // The connection sent a frame larger than the limit; the socket closes it.
    void Oversized(Platform::Rooms::ConnectionId id);

    std::size_t ConnectionCount() const { return peers_.size(); }

private:
    struct Identity;

    struct Peer {
        RoomPeer* socket = nullptr;
        Identity* identity = nullptr; // once connected; its frames are numbered when `isNumbered`
        bool isNumbered = false;
        bool isAckDue = false;        // listed in acksDue_
        std::string address;          // for log lines
        std::string userId;           // once connected
        std::int64_t lastHeardMs = 0; // service time
        std::int64_t windowStartMs = 0;
        int framesInWindow = 0;
        bool isClosing = false;
    };

    // An identity handed out at connect, kept while its connection lives and for a while after,
    // so that a dropped player can come back as itself.
    struct Identity {
        std::string userId;
        std::string nickName;
        std::optional<Platform::Rooms::ConnectionId> connection;
        std::int64_t forgetAtMs = 0; // once no connection holds it
        Platform::Rooms::ConnectionId lastConnection = 0;

        // What a numbered session of this player keeps across its connections.
        struct Sent {
            std::uint64_t number = 0;
            std::string frame; // as encoded, without its number
        };
        std::uint64_t lastDelivery = 0;  // number of the last delivery sent
        std::deque<Sent> unacknowledged; // sent and not acknowledged, in order
        std::size_t unacknowledgedBytes = 0;
        std::uint64_t letGoUpTo = 0;   // deliveries up to this went unacknowledged past the bound
        std::uint64_t lastRequest = 0; // number of the last request handled
        std::uint64_t toldRequest = 0; // the last request number acknowledged to the client
    };

    std::int64_t NowMs() const;
    void StartTicking();
    void OnTick();

    void Connect(Platform::Rooms::ConnectionId id, Peer& peer, Platform::Rooms::ConnectFrame frame);
    // A numbered session comes back as `identity`, whose last connection was `dropped`: what
    // that connection's client did not receive is handed back to the rules, to be heard again
    // after the rejoin, or, when more was missed than is kept, the player leaves its room.
    void Resume(Platform::Rooms::ConnectionId id, Peer& peer, Identity& identity,
                std::uint64_t lastReceived);
    // Whether a numbered request is new; the service acknowledges it at its next tick.
    bool TakeRequestNumber(Platform::Rooms::ConnectionId id, Peer& peer, std::uint64_t number);
    void Acknowledged(Peer& peer, std::uint64_t number);
    void SendAcknowledgements();
    // Hands a request to the rules, or, for a room that another instance hosts, sends the client
    // there; a room's name is claimed in the directory before the room is made.
    void HandleRequest(Platform::Rooms::ConnectionId id, Peer& peer,
                       Platform::Rooms::RoomRequest request);
    void Create(Platform::Rooms::ConnectionId id, Peer& peer,
                Platform::Rooms::CreateRoomRequest request);
    // Sends what the rules have for every connection that has deliveries waiting.
    void SendDeliveries();
    void SendTo(Platform::Rooms::ConnectionId id, Peer& peer,
                const Platform::Rooms::ServerFrame& frame);
    // A delivery, numbered and kept until acknowledged in a numbered session.
    void SendDelivery(Platform::Rooms::ConnectionId id, Peer& peer,
                      const Platform::Rooms::RoomDelivery& delivery);
    void SendText(Platform::Rooms::ConnectionId id, Peer& peer, std::string_view text);
    // Answers an error frame and writes one log line.
    void Refuse(Platform::Rooms::ConnectionId id, Peer& peer, Platform::Rooms::RefusalCode code,
                std::string_view line);
    // Refuses, then closes the connection; its player is treated as dropped.
    void Expel(Platform::Rooms::ConnectionId id, Peer& peer, Platform::Rooms::RefusalCode code,
               std::string_view line);
    void Forget(Platform::Rooms::ConnectionId id);
    std::string NewToken(std::size_t bytes);
    void Report(std::string_view line) const;

    RoomServiceSettings settings_;
    TicketCheck checkTicket_;
    Log log_;
    Platform::Rooms::RoomHost host_;
    std::unique_ptr<RoomDirectory> directory_;
    boost::asio::steady_timer ticker_;
    std::chrono::steady_clock::time_point started_;
    std::unordered_map<Platform::Rooms::ConnectionId, Peer> peers_;
    std::unordered_map<std::string, Identity> identities_; // by rejoin secret
    std::unordered_map<Platform::Rooms::ConnectionId, std::string> secretOf_;
    std::vector<Platform::Rooms::ConnectionId> waiting_;
    std::vector<Platform::Rooms::ConnectionId> acksDue_;
    std::vector<Platform::Rooms::RoomDelivery> deliveries_;
    std::string encoded_; // the frame being sent, its room kept from frame to frame
    int ticks_ = 0;
    std::shared_ptr<bool> alive_; // the timer's handler checks it after the service is gone
};

} // namespace Tessel::Server
