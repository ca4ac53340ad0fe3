/*
 * Runs the room connections: it identifies the player behind each one, checks what arrives, passes
 * requests to the rules in host_ and sends out what the rules produce. Frames come in through
 * Received, and the resulting deliveries leave through SendDeliveries, SendDelivery and SendText,
 * while a repeating timer drives time-outs, acknowledgements and the host's own clock. A
 * connection is a Peer in peers_ and a player is an Identity in identities_, joined by the secret
 * in secretOf_, so that an identity can outlast its connection. The sending methods share the
 * buffers encoded_, deliveries_ and waiting_, so everything here has to run on one thread. Expel
 * and SendText only mark a peer as closing; its entry stays until the socket side calls Closed.
 */
#include "room_service.h"

#include "backends/accounts/account_clock.h"
#include "backends/accounts/account_secrets.h"
#include "game/common/event_types.h"

#include <algorithm>
#include <utility>

namespace Tessel::Server {

using namespace Platform::Rooms;

namespace {

// Also the longest that a handled request normally waits for its acknowledgement, since those go
// out once a tick.
constexpr std::chrono::milliseconds TICK{100};
// Ten ticks of 100 ms: idle connections and expired identities are looked for about once a second.
constexpr int TICKS_PER_IDLE_CHECK = 10;
// How long an identity outlives its last connection: longer than any room keeps a dropped
// player, so that the player can always come back as itself while its place is kept.
constexpr std::int64_t IDENTITY_KEPT_MS = 10 * 60 * 1000;
constexpr std::size_t NICKNAME_LIMIT = 40;       // bytes
constexpr std::size_t SECRET_BYTES = 16;         // 128 random bits
constexpr std::size_t GUEST_ID_BYTES = 8;        // 64 random bits
constexpr std::size_t LOGGED_REASON_LIMIT = 200; // bytes of a refusal's reason in a log line

// The duel's board: the level is handed out as "SetLevel" and the level ends with the events
// EndGameVictory and EndGameLoss, all the master's to send.
const std::vector<std::string> MASTER_MESSAGES{"SetLevel"};
const std::vector<std::uint8_t> MASTER_EVENTS{Game::Common::EventTypes::EndGameVictory,
                                              Game::Common::EventTypes::EndGameLoss};
constexpr int PLAYERS_PER_ROOM = 2;
// The duel keeps a dropped player for 30 s; a room may keep one twice as long, no longer.
constexpr int LONGEST_PLAYER_TTL_MS = 60000;
// The lobby's random joiners make their room under this name when they find none.
constexpr std::string_view RANDOM_ROOM_NAME = "null";

// The text cut to `limit` bytes without splitting a UTF-8 sequence.
std::string CutText(std::string text, std::size_t limit) {
    if (text.size() <= limit) {
        return text;
    }
    // text[end] is the first byte that would be cut off. While it is a continuation byte, the cut
    // lies inside a character, so it moves back to that character's first byte. With a limit of 40
    // and a three-byte character at bytes 39 to 41, end goes from 40 to 39 and the whole character
    // is left out.
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    text.resize(end);
    return text;
}

// A reason, which may quote outside text, made safe for one log line: printable and short.
std::string Printable(std::string_view text) {
    std::string shown(text.substr(0, LOGGED_REASON_LIMIT));
    for (char& c : shown) {
        // Works byte by byte: a line break becomes one question mark, and a two-byte UTF-8
        // character becomes two.
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) {
            c = '?';
        }
    }
    return shown + (text.size() > LOGGED_REASON_LIMIT ? "..." : "");
}

} // namespace

RoomService::RoomService(boost::asio::io_context& context, RoomServiceSettings settings,
                         TicketCheck checkTicket, Log log)
    : settings_(settings), checkTicket_(std::move(checkTicket)), log_(std::move(log)),
      host_({}, RoomPolicy{PLAYERS_PER_ROOM, settings.mostRooms, true, MASTER_MESSAGES,
                           MASTER_EVENTS, LONGEST_PLAYER_TTL_MS, std::string(RANDOM_ROOM_NAME)}),
      directory_(std::make_unique<LocalRoomDirectory>()), ticker_(context),
      started_(std::chrono::steady_clock::now()), alive_(std::make_shared<bool>(true)) {
    // The rules report a refusal by connection id only; the lookup finds the peer to answer and
    // skips a connection that is already gone.
    host_.SetRefusalSink([this](ConnectionId id, RefusalCode code, std::string_view line) {
        if (const auto found = peers_.find(id); found != peers_.end()) {
            Refuse(id, found->second, code, line);
        }
    });
    StartTicking();
}

// A timer handler that is already queued to run gets no error when the timer is destroyed. It
// holds its own share of the flag, so it can see here that the service is gone before it touches
// any member.
RoomService::~RoomService() {
    *alive_ = false;
}

// Milliseconds since the service was built, on a clock that never steps back. Every time kept in a
// Peer or an Identity is on this scale, so none of them means anything outside this object.
std::int64_t RoomService::NowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 started_)
        .count();
}

// Arms the timer for one tick. The handler arms it again only after OnTick has returned, so ticks
// never overlap, and a slow tick delays the next one instead of piling up.
void RoomService::StartTicking() {
    ticker_.expires_after(TICK);
    ticker_.async_wait([this, alive = alive_](const boost::system::error_code& error) {
        if (!error && *alive) {
            OnTick();
            StartTicking();
        }
    });
}

void RoomService::OnTick() {
    const std::int64_t now = NowMs();
    host_.Tick(now);
    directory_->Tick(now);
    if (++ticks_ % TICKS_PER_IDLE_CHECK == 0) {
        const std::int64_t idleMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(settings_.idleTimeout).count();
        // Expel leaves the entry in peers_, so the map does not change while it is walked. This
        // relies on a socket not calling Closed from inside Send, Close or Abort.
        for (auto& [id, peer] : peers_) {
            if (!peer.isClosing && now - peer.lastHeardMs > idleMs) {
                Expel(id, peer, RefusalCode::Idle,
                      "closed: nothing heard for " + std::to_string(settings_.idleTimeout.count()) +
                          " s");
            }
        }
        // Only identities without a connection are erased. A peer's identity pointer always refers
        // to one that its own connection holds, so no such pointer is left dangling.
        std::erase_if(identities_, [&](const auto& entry) {
            return !entry.second.connection && entry.second.forgetAtMs <= now;
        });
        // What a dropped player did not acknowledge is of use only while its room keeps it.
        for (auto& [secret, identity] : identities_) {
            // forgetAtMs is the time of the loss plus IDENTITY_KEPT_MS, so this works back to the
            // loss. A connection lost at 5000 has forgetAtMs 605000, and its deliveries are let go
            // from 65000 on. The identity itself stays, and letGoUpTo lets Resume see that a
            // returning client has missed some of them.
            if (!identity.connection && !identity.unacknowledged.empty() &&
                identity.forgetAtMs - IDENTITY_KEPT_MS + LONGEST_PLAYER_TTL_MS <= now) {
                identity.letGoUpTo = identity.unacknowledged.back().number;
                identity.unacknowledged.clear();
                identity.unacknowledgedBytes = 0;
            }
        }
    }
    // Runs after the host's tick and the expulsions, so that what these caused for other players
    // goes out in the same tick.
    SendAcknowledgements();
    SendDeliveries();
}

// Registers a connection and returns the id that later calls must use. The socket is kept as a
// plain pointer, so it has to live until Closed is called for that id. A refused connection gets
// no id and no entry, which is why it is answered directly on the socket.
std::optional<ConnectionId> RoomService::Open(RoomPeer& socket, std::string_view address) {
    if (peers_.size() >= settings_.mostConnections) {
        socket.Send(EncodeServerFrame(
            ErrorFrame{RefusalCode::ServiceFull, "The room service is full; try again later"}));
        socket.Close(RefusalCodeName(RefusalCode::ServiceFull));
        Report("rooms: connection from " + std::string(address) +
               " refused (serviceFull): " + std::to_string(peers_.size()) + " connections open");
        return std::nullopt;
    }
    const ConnectionId id = host_.OpenConnection();
    Peer peer;
    peer.socket = &socket;
    peer.address = address;
    peer.lastHeardMs = NowMs();
    peer.windowStartMs = peer.lastHeardMs;
    peers_.emplace(id, std::move(peer));
    return id;
}

// Takes one incoming frame through the rate limit, decoding and dispatch, then sends whatever the
// rules made of it. Frames that still arrive from a closing connection are dropped.
void RoomService::Received(ConnectionId id, std::string_view text, bool isText) {
    const auto found = peers_.find(id);
    if (found == peers_.end() || found->second.isClosing) {
        return;
    }
    Peer& peer = found->second;
    const std::int64_t now = NowMs();
    peer.lastHeardMs = now;
    if (now - peer.windowStartMs >= 1000) {
        peer.windowStartMs = now;
        peer.framesInWindow = 0;
    }
    // Counted before the frame is looked at, so binary and malformed frames use up the allowance
    // too. With the default of 50, the 51st frame of a window closes the connection.
    if (++peer.framesInWindow > settings_.framesPerSecond) {
        Expel(id, peer, RefusalCode::Flood,
              "closed: more than " + std::to_string(settings_.framesPerSecond) +
                  " frames in a second");
        // Dropping this player may have produced deliveries for others, and this early return
        // would otherwise leave them until the next tick.
        SendDeliveries();
        return;
    }
    if (!isText) {
        Refuse(id, peer, RefusalCode::Malformed, "frame refused: binary frames are not read");
        return;
    }
    Decoded<ClientFrame> decoded = DecodeClientFrame(text);
    if (!decoded) {
        // The frame itself is never logged: it may carry a ticket or a secret.
        Refuse(id, peer, RefusalCode::Malformed,
               "frame of " + std::to_string(text.size()) + " bytes refused: " + decoded.error);
        return;
    }
    ClientFrame& frame = *decoded.frame;
    if (auto* connect = std::get_if<ConnectFrame>(&frame)) {
        Connect(id, peer, std::move(*connect));
    } else if (const auto* ping = std::get_if<PingFrame>(&frame)) {
        SendTo(id, peer, PongFrame{ping->id});
    } else if (const auto* ack = std::get_if<AckFrame>(&frame)) {
        Acknowledged(peer, ack->number);
    } else if (decoded.number == 0 || TakeRequestNumber(id, peer, decoded.number)) {
        HandleRequest(id, peer, std::move(std::get<RoomRequest>(frame)));
    }
    SendDeliveries();
}

// Lets each request number through once. After request 7, a repeated 6 or 7 is rejected and 8 is
// accepted. The count belongs to the identity, not the connection, so it still holds after a
// reconnect.
bool RoomService::TakeRequestNumber(ConnectionId id, Peer& peer, std::uint64_t number) {
    if (!peer.isNumbered || peer.identity == nullptr) {
        return true;
    }
    Identity& identity = *peer.identity;
    // A request sent again after a broken connection that had reached the service already.
    if (number <= identity.lastRequest) {
        return false;
    }
    identity.lastRequest = number;
    // The flag keeps a connection from being listed twice, so several requests within one tick are
    // answered by a single acknowledgement of the highest.
    if (!peer.isAckDue) {
        peer.isAckDue = true;
        acksDue_.push_back(id);
    }
    return true;
}

// An acknowledgement covers every delivery up to its number: 12 releases all kept frames numbered
// 12 or lower. A number beyond the last delivery merely empties the list.
void RoomService::Acknowledged(Peer& peer, std::uint64_t number) {
    if (!peer.isNumbered || peer.identity == nullptr) {
        return;
    }
    Identity& identity = *peer.identity;
    while (!identity.unacknowledged.empty() && identity.unacknowledged.front().number <= number) {
        identity.unacknowledgedBytes -= identity.unacknowledged.front().frame.size();
        identity.unacknowledged.pop_front();
    }
}

void RoomService::SendAcknowledgements() {
    // The list is taken out whole, and it may name connections that have closed since, because
    // Forget does not remove them from it.
    const std::vector<ConnectionId> due = std::exchange(acksDue_, {});
    for (const ConnectionId id : due) {
        const auto found = peers_.find(id);
        if (found == peers_.end()) {
            continue;
        }
        Peer& peer = found->second;
        peer.isAckDue = false;
        if (peer.identity != nullptr && peer.identity->toldRequest < peer.identity->lastRequest) {
            peer.identity->toldRequest = peer.identity->lastRequest;
            SendTo(id, peer, AckFrame{peer.identity->lastRequest});
        }
    }
}

// Settles who the player is, in a fixed order: a valid rejoin secret, then a ticket, then a new
// guest. A refused secret or ticket is answered with an error frame, but the connection goes on to
// the next choice. Once a secret is accepted, a ticket in the same frame is not looked at.
void RoomService::Connect(ConnectionId id, Peer& peer, ConnectFrame frame) {
    std::string nickName = CutText(std::move(frame.nickName), NICKNAME_LIMIT);
    if (!peer.userId.empty()) {
        // Already connected: the rules answer that it is.
        host_.Handle(id, ConnectRequest{peer.userId, std::move(nickName)});
        return;
    }
    const std::int64_t now = NowMs();
    std::string secret;
    std::string userId;
    if (frame.rejoinSecret) {
        const auto known = identities_.find(*frame.rejoinSecret);
        // The expiry is tested here as well, because expired identities are erased only about once
        // a second.
        if (known != identities_.end() &&
            (known->second.connection || known->second.forgetAtMs > now)) {
            // The newest connection of a player wins: an older one that has not noticed its
            // own loss is closed, and its player becomes inactive for the rejoin to find.
            if (const std::optional<ConnectionId> older = known->second.connection;
                older && *older != id) {
                if (const auto olderPeer = peers_.find(*older); olderPeer != peers_.end()) {
                    Expel(*older, olderPeer->second, RefusalCode::Replaced,
                          "closed: the player connected again on connection " + std::to_string(id));
                }
                // Cuts the older connection off from the identity. When its Closed arrives, Forget
                // finds no secret for it and leaves the identity with the new connection.
                secretOf_.erase(*older);
                if (const auto olderPeer = peers_.find(*older); olderPeer != peers_.end()) {
                    olderPeer->second.identity = nullptr;
                }
            }
            secret = known->first;
            userId = known->second.userId;
            known->second.connection = id;
            known->second.nickName = nickName;
            peer.identity = &known->second;
        } else {
            Refuse(id, peer, RefusalCode::SecretUnknown,
                   "rejoin secret refused: unknown or expired; the player comes as a new one");
        }
    }
    if (userId.empty() && frame.ticket) {
        // Without a ticket check, every ticket is refused like an unknown one.
        if (std::optional<std::string> account =
                checkTicket_ ? checkTicket_(*frame.ticket) : std::nullopt) {
            userId = std::move(*account);
        } else {
            Refuse(id, peer, RefusalCode::TicketRefused,
                   "session ticket refused: unknown or expired; the player joins as a guest");
        }
    }
    if (userId.empty()) {
        userId = "guest-" + NewToken(GUEST_ID_BYTES);
    }
    // No identity was taken over, so a new one is made. Identities are keyed by secret and not by
    // user id, so an account that connects with its ticket alone gets a further identity beside
    // any earlier one.
    if (secret.empty()) {
        secret = NewToken(SECRET_BYTES);
        Identity& fresh = identities_[secret];
        fresh = Identity{};
        fresh.userId = userId;
        fresh.nickName = nickName;
        fresh.connection = id;
        peer.identity = &fresh;
    }
    Identity& identity = *peer.identity;
    // A client asks for numbered frames by naming the last delivery it received. Without that it
    // could never acknowledge any, so what was kept for it is discarded.
    peer.isNumbered = frame.lastDelivery.has_value();
    if (peer.isNumbered) {
        Resume(id, peer, identity, *frame.lastDelivery);
    } else {
        identity.unacknowledged.clear();
        identity.unacknowledgedBytes = 0;
    }
    // Must follow Resume, which reads the previous value to learn which connection was lost.
    identity.lastConnection = id;
    secretOf_[id] = secret;
    peer.userId = userId;
    // Carries the last request handled, so a numbered client can tell which of its requests need
    // sending again.
    SendTo(id, peer,
           WelcomeFrame{userId, secret,
                        peer.isNumbered ? std::optional(identity.lastRequest) : std::nullopt});
    host_.Handle(id, ConnectRequest{std::move(userId), std::move(nickName)});
}

// Compares what the client says it received with what was sent. If 30 deliveries were sent and the
// client has 27, numbers 28 to 30 go back to the rules. A new identity has no earlier connection,
// and there is nothing to do.
void RoomService::Resume(ConnectionId id, Peer& peer, Identity& identity,
                         std::uint64_t lastReceived) {
    const ConnectionId dropped = identity.lastConnection;
    std::deque<Identity::Sent> unacknowledged = std::exchange(identity.unacknowledged, {});
    identity.unacknowledgedBytes = 0;
    if (dropped == 0 || dropped == id) {
        return;
    }
    // A client cannot claim more than was sent.
    const std::uint64_t received = std::min(lastReceived, identity.lastDelivery);
    // Something the client lacks is no longer kept. With 1500 deliveries unacknowledged and a
    // bound of 1024, letGoUpTo is 476: a client that received 400 has lost 401 to 476 for good,
    // and its player is removed, while one that received 476 can still be given all the rest.
    if (received < identity.letGoUpTo) {
        identity.letGoUpTo = 0;
        host_.RemoveDroppedPlayer(dropped);
        Refuse(id, peer, RefusalCode::MissedTooMuch,
               "The connection was lost for too much of the duel (" +
                   std::to_string(identity.lastDelivery - received) +
                   " updates) to catch up with it; this player has left the duel");
        return;
    }
    // What the broken connection's client never read goes back to the rules, to be heard after
    // the rejoin as what the room kept for the player; numbered anew when it is sent again.
    std::vector<RoomDelivery> unreceived;
    for (Identity::Sent& sent : unacknowledged) {
        if (sent.number <= received) {
            continue;
        }
        // Kept frames are stored without their number, so they decode as plain server frames.
        Decoded<ServerFrame> decoded = DecodeServerFrame(sent.frame);
        if (decoded && std::holds_alternative<RoomDelivery>(*decoded.frame)) {
            unreceived.push_back(std::move(std::get<RoomDelivery>(*decoded.frame)));
        }
    }
    if (!unreceived.empty()) {
        host_.KeepUnreceived(dropped, std::move(unreceived));
    }
}

// Repeats until no connection has anything waiting, because sending can itself cause deliveries: a
// slow reader dropped in SendText is reported to the host, which may then have news for others.
void RoomService::SendDeliveries() {
    for (host_.TakeWaitingConnections(waiting_); !waiting_.empty();
         host_.TakeWaitingConnections(waiting_)) {
        const std::vector<ConnectionId> ids = std::move(waiting_);
        for (const ConnectionId id : ids) {
            // Taken before the peer is looked up, so that deliveries for a connection already gone
            // are cleared out too.
            host_.TakeDeliveries(id, deliveries_);
            const auto found = peers_.find(id);
            if (found == peers_.end()) {
                continue;
            }
            for (const RoomDelivery& delivery : deliveries_) {
                SendDelivery(id, found->second, delivery);
                // Nothing follows this delivery. Close lets the queued frames go first, and the
                // host hears of the drop when the socket side calls Closed.
                if (std::holds_alternative<DisconnectedDelivery>(delivery) &&
                    !found->second.isClosing) {
                    found->second.isClosing = true;
                    found->second.socket->Close("disconnected");
                }
            }
        }
    }
}

// Sends a frame without number or record, so it is not repeated after a broken connection. The
// text stays in encoded_ until SendText has passed it on, so nothing in between may encode another
// frame.
void RoomService::SendTo(ConnectionId id, Peer& peer, const ServerFrame& frame) {
    if (peer.isClosing) {
        return;
    }
    encoded_.clear();
    AppendServerFrame(frame, encoded_);
    SendText(id, peer, encoded_);
}

void RoomService::SendDelivery(ConnectionId id, Peer& peer, const RoomDelivery& delivery) {
    if (peer.isClosing) {
        return;
    }
    if (!peer.isNumbered || peer.identity == nullptr) {
        SendTo(id, peer, delivery);
        return;
    }
    Identity& identity = *peer.identity;
    encoded_.clear();
    AppendServerFrame(delivery, encoded_);
    // The number is given and the frame kept before sending, so a delivery that makes SendText
    // drop the connection is still there for Resume.
    const std::uint64_t number = ++identity.lastDelivery;
    identity.unacknowledgedBytes += encoded_.size();
    identity.unacknowledged.push_back(Identity::Sent{number, encoded_});
    // Lets the oldest go until both bounds hold: with the default 1024, the 1025th unacknowledged
    // delivery pushes out the first. A single frame above the byte bound empties the list, which
    // brings both counts to 0 and ends the loop.
    while (identity.unacknowledged.size() > settings_.mostUnacknowledged ||
           identity.unacknowledgedBytes > settings_.mostUnacknowledgedBytes) {
        // Logged only when the first delivery is let go, not for each one after it.
        if (identity.letGoUpTo == 0) {
            Report("rooms: connection " + std::to_string(id) + " from " + peer.address +
                   ": more deliveries unacknowledged than are kept; a broken connection of this "
                   "player can no longer be made whole");
        }
        identity.letGoUpTo = identity.unacknowledged.front().number;
        identity.unacknowledgedBytes -= identity.unacknowledged.front().frame.size();
        identity.unacknowledged.pop_front();
    }
    SendText(id, peer, NumberFrame(encoded_, number));
}

void RoomService::SendText(ConnectionId id, Peer& peer, std::string_view text) {
    if (peer.isClosing) {
        return;
    }
    // With the default limit of 1048576 and 1048000 bytes queued, a frame of 576 bytes still fits
    // and one of 577 drops the connection. Abort is used because Close would wait for the very
    // queue that is not draining.
    if (peer.socket->QueuedBytes() + text.size() > settings_.queueLimit) {
        // A reader that falls behind is dropped, so the room never waits for it.
        peer.isClosing = true;
        peer.socket->Abort();
        host_.ConnectionDropped(id);
        Report("rooms: connection " + std::to_string(id) + " from " + peer.address +
               " dropped (slowReader): more than " + std::to_string(settings_.queueLimit) +
               " bytes waiting to be sent");
        return;
    }
    peer.socket->Send(text);
}

// Leaves the connection open. The log gets the cleaned and shortened reason, the client the full
// one.
void RoomService::Refuse(ConnectionId id, Peer& peer, RefusalCode code, std::string_view line) {
    Report("rooms: connection " + std::to_string(id) + " from " + peer.address + " (" +
           std::string(RefusalCodeName(code)) + "): " + Printable(line));
    SendTo(id, peer, ErrorFrame{code, std::string(line)});
}

// The caller has to run SendDeliveries afterwards, so that others learn of the drop. The host is
// told of it here and again from Closed.
void RoomService::Expel(ConnectionId id, Peer& peer, RefusalCode code, std::string_view line) {
    if (peer.isClosing) {
        return;
    }
    Refuse(id, peer, code, line);
    // The error frame may itself have overrun the queue, in which case SendText has already
    // aborted the connection and told the host.
    if (peer.isClosing) {
        return;
    }
    peer.isClosing = true;
    peer.socket->Close(RefusalCodeName(code));
    host_.ConnectionDropped(id);
}

// The host hears of the loss first, then the entry goes, and last the other players get what
// followed from it. The socket is not used after this.
void RoomService::Closed(ConnectionId id) {
    host_.ConnectionDropped(id);
    Forget(id);
    SendDeliveries();
}

// Only writes the log line; the connection is cleaned up through Closed once the socket has closed
// it.
void RoomService::Oversized(ConnectionId id) {
    if (const auto found = peers_.find(id); found != peers_.end()) {
        Report("rooms: connection " + std::to_string(id) + " from " + found->second.address +
               " (tooLarge): closed: a frame larger than " + std::to_string(settings_.frameLimit) +
               " bytes");
    }
}

void RoomService::Forget(ConnectionId id) {
    peers_.erase(id);
    const auto secret = secretOf_.find(id);
    // No secret is recorded for a connection that never sent a connect frame or that a newer one
    // replaced.
    if (secret == secretOf_.end()) {
        return;
    }
    if (const auto identity = identities_.find(secret->second);
        identity != identities_.end() && identity->second.connection == id) {
        identity->second.connection.reset();
        identity->second.forgetAtMs = NowMs() + IDENTITY_KEPT_MS;
    }
    secretOf_.erase(secret);
    // Under a storm of short connections the identities kept for coming back are bounded like
    // the connections: those no connection holds go at once.
    if (identities_.size() > 2 * settings_.mostConnections) {
        std::erase_if(identities_, [](const auto& entry) { return !entry.second.connection; });
    }
}

// Returns two hex digits for each random byte: 32 characters for a secret, 16 for the random part
// of a guest id.
std::string RoomService::NewToken(std::size_t bytes) {
    static Platform::Accounts::SodiumAccountRandom random;
    std::vector<unsigned char> raw(bytes);
    random.Fill(raw);
    std::string text = Platform::Accounts::HexText(raw);
    // Lower case in any event, whichever case HexText writes.
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
        return static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
    });
    return text;
}

// Does nothing when the service was given no log.
void RoomService::Report(std::string_view line) const {
    if (log_) {
        log_(line);
    }
}

} // namespace Tessel::Server
