/*
 * Keeps a room session going over a transport that may break or be sent on to another address.
 * Submit queues requests and SendOutgoingCommands sends them; transport callbacks only append to
 * inbox_ under mutex_, and Receive later takes that inbox on the polling thread, where TakeFrame
 * turns deliveries into received_ for the next dispatch. For each service address, continuities_
 * holds the secret, the request and delivery numbers and the frames not yet acknowledged, so that
 * a welcome after a break resumes where both sides stopped. connection_ is 0 while there is no
 * transport connection.
 */
#include "backends/net/network_session.h"

#include "backends/net/room_service_url.h"
#include "backends/remote_accounts/loopback_address.h"

#include <algorithm>
#include <utility>

namespace Tessel::Platform::Net {

using namespace Rooms;

namespace {

// A quiet session says it is still there this often, well within the service's idle timeout.
constexpr std::chrono::seconds KEEP_ALIVE{15};
// Redirects followed for one request before the session gives up on it: one is the rule, more
// only while the instances' directory catches up with a room that moved or went.
constexpr int MOST_REDIRECTS_IN_A_ROW = 3;
// What the service has handed out is acknowledged this often, or at once when this much has come.
constexpr std::chrono::milliseconds ACKNOWLEDGE_EVERY{200};
constexpr std::uint64_t ACKNOWLEDGE_AT_MOST_AFTER = 32; // deliveries
// Play requests kept until the service acknowledges them. The service acknowledges within a tick
// of a tenth of a second, and a duel sends a move and its hand-over every few seconds: a session
// past this has lost its service.
constexpr std::size_t MOST_UNACKNOWLEDGED_REQUESTS = 2048;

RoomOperation OperationOf(const RedirectedRequest& request) {
    return std::holds_alternative<JoinRandomRoomRequest>(request) ? RoomOperation::JoinRandom
                                                                  : RoomOperation::Join;
}

} // namespace

NetworkSession::NetworkSession(NetworkRoomSettings settings,
                               std::unique_ptr<RoomTransport> transport)
    : RoomClient({}, settings.nickName, settings.log), settings_(std::move(settings)),
      transport_(std::move(transport)), currentUrl_(settings_.serviceUrl) {
    const std::optional<std::string> unusable = UnusableBecause(settings_.serviceUrl);
    isUsable_ = !unusable;
    unusableWhy_ = unusable.value_or("");
}

std::optional<std::string> NetworkSession::UnusableBecause(const std::string& url) {
    const std::optional<RoomServiceUrl> parsed = ParseRoomServiceUrl(url);
    if (!parsed) {
        return "The room service address \"" + url + "\" is not a ws:// or wss:// address";
    }
    if (!parsed->isSecure && !RemoteAccounts::IsLoopbackHost(parsed->host)) {
        return "The room service at " + url +
               " must be reached with wss://: plain ws:// is allowed only to this machine's "
               "loopback";
    }
    return std::nullopt;
}

// The transport's callbacks hold this, so it is closed before mutex_ and inbox_ are destroyed.
NetworkSession::~NetworkSession() {
    CloseTransport();
}

bool NetworkSession::ConnectUsingSettings() {
    if (!isUsable_) {
        Log(unusableWhy_);
        return false;
    }
    if (IsConnecting()) {
        return true;
    }
    if (!IsConnectedAndReady()) {
        // A fresh connect starts from the configured address, whatever instance a redirect led to;
        // ReconnectAndRejoin keeps currentUrl_ instead, the address whose secret and numbers it
        // needs.
        currentUrl_ = settings_.serviceUrl;
        OpenTransport();
        BeginConnecting();
    }
    Submit(ConnectAsLocalUser());
    return true;
}

void NetworkSession::Disconnect() {
    if (IsConnectedAndReady() || IsConnecting()) {
        disconnectAsked_ = true;
        Submit(DisconnectRequest{});
    }
}

// Returns false, with nothing queued, while in a room or when there is no last room to go back to.
// On a live connection only the rejoin is queued; otherwise the connect goes ahead of it.
bool NetworkSession::ReconnectAndRejoin() {
    if (!isUsable_ || InRoom() || LastRoomName().empty()) {
        return false;
    }
    if (!IsConnectedAndReady() && !IsConnecting()) {
        OpenTransport();
        BeginConnecting();
        Submit(ConnectAsLocalUser());
    }
    Submit(RejoinRoomRequest{LastRoomName()});
    return true;
}

void NetworkSession::Submit(RoomRequest request) {
    const auto continuity = continuities_.find(currentUrl_);
    // A play request of a client in a room has run on its own copy already: it must reach the
    // room, through a broken connection too.
    if (!InRoom() || !IsNumberedRequest(request) || continuity == continuities_.end() ||
        !continuity->second.isNumbered) {
        // Number 0 marks a request that is sent at most once, and is dropped if there is no
        // connection at sending.
        outgoing_.push_back(Outgoing{std::move(request), 0});
        return;
    }
    Continuity& numbers = continuity->second;
    if (numbers.unacknowledged.size() >= MOST_UNACKNOWLEDGED_REQUESTS) {
        // This player's requests can no longer be made whole after a break: the session ends,
        // and a rejoin comes as a new player, which the room refuses.
        Log("The room service has not acknowledged " +
            std::to_string(MOST_UNACKNOWLEDGED_REQUESTS) +
            " requests; the connection is ended, since a break could no longer be made whole");
        // Erasing the entry takes the secret and the kept frames with it, and the request at hand
        // is dropped too; numbers refers into the entry and must not be used after this.
        continuities_.erase(continuity);
        outgoing_.clear();
        if (connection_ != 0) {
            CloseTransport();
            received_.push_back(DisconnectedDelivery{DisconnectCause::ConnectionLost});
        }
        return;
    }
    // The frame is encoded once and kept with its number; outgoing_ carries only the number, so a
    // resend after a break repeats the same text.
    const std::uint64_t number = ++numbers.lastRequest;
    numbers.unacknowledged.push_back(
        Continuity::Sent{number, NumberFrame(EncodeClientFrame(std::move(request)), number)});
    outgoing_.push_back(Outgoing{std::nullopt, number});
}

void NetworkSession::SendOutgoingCommands() {
    AcknowledgeDeliveries();
    if (outgoing_.empty()) {
        return;
    }
    if (connection_ == 0) {
        // The numbered ones are kept, to go once the session is back.
        const auto dropped = std::count_if(outgoing_.begin(), outgoing_.end(),
                                           [](const Outgoing& entry) { return entry.number == 0; });
        if (dropped > 0) {
            Log(std::to_string(dropped) + " request(s) dropped: not connected to the room service");
        }
        outgoing_.clear();
        return;
    }
    for (Outgoing& entry : outgoing_) {
        // Before the welcome this sends nothing, and TakeWelcome sends the kept frames instead.
        if (entry.number != 0) {
            SendNumberedUpTo(entry.number);
            continue;
        }
        if (const auto* connect = std::get_if<ConnectRequest>(&*entry.request)) {
            Send(ConnectFrameNow(connect->nickName));
        } else {
            Send(std::move(*entry.request));
        }
        ++requestsSent_;
    }
    outgoing_.clear();
}

// Sends the kept frames above sentUpTo_ and up to number, in order. With 5, 6 and 7 kept and
// sentUpTo_ at 5, a call for 7 sends 6 and 7, and a second call for 7 sends nothing.
void NetworkSession::SendNumberedUpTo(std::uint64_t number) {
    const auto continuity = continuities_.find(currentUrl_);
    if (connection_ == 0 || !isWelcomed_ || continuity == continuities_.end()) {
        return;
    }
    for (const Continuity::Sent& sent : continuity->second.unacknowledged) {
        if (sent.number > number) {
            break;
        }
        if (sent.number > sentUpTo_) {
            transport_->SendText(sent.frame);
            lastSent_ = std::chrono::steady_clock::now();
            sentUpTo_ = sent.number;
            ++requestsSent_;
        }
    }
}

// Settles after a connect what still has to be sent. If 5 to 8 are kept and the service reports 6
// as the last request handled, 5 and 6 are forgotten and 7 and 8 are sent again. A changed secret
// means a new player, whose numbering starts over.
void NetworkSession::TakeWelcome(WelcomeFrame& welcome) {
    SetLocalUserId(std::move(welcome.userId));
    Continuity& numbers = continuities_[currentUrl_];
    if (numbers.secret != welcome.rejoinSecret) {
        // A new player: nothing the old one kept can go on.
        if (!numbers.unacknowledged.empty()) {
            Log(std::to_string(numbers.unacknowledged.size()) +
                " request(s) dropped: the room service took this client back as a new player");
        }
        numbers = Continuity{};
        numbers.secret = std::move(welcome.rejoinSecret);
    }
    numbers.isNumbered = welcome.lastRequest.has_value();
    isWelcomed_ = true;
    const std::uint64_t handled = welcome.lastRequest.value_or(0);
    while (!numbers.unacknowledged.empty() && numbers.unacknowledged.front().number <= handled) {
        numbers.unacknowledged.pop_front();
    }
    // What the service had not handled goes again, before anything newer.
    sentUpTo_ = handled;
    if (!numbers.isNumbered) {
        numbers.unacknowledged.clear();
    } else if (!numbers.unacknowledged.empty()) {
        SendNumberedUpTo(numbers.unacknowledged.back().number);
    }
}

// Tells the service the highest delivery number received, not each one. With 8 told, delivery 40
// is acknowledged at once, being 32 ahead, while 39 waits until 200 milliseconds have passed since
// the last acknowledgement.
void NetworkSession::AcknowledgeDeliveries() {
    const auto continuity = continuities_.find(currentUrl_);
    if (connection_ == 0 || !isWelcomed_ || continuity == continuities_.end()) {
        return;
    }
    Continuity& numbers = continuity->second;
    const auto now = std::chrono::steady_clock::now();
    if (numbers.lastDelivery > numbers.toldDelivery &&
        (now - lastAcknowledged_ >= ACKNOWLEDGE_EVERY ||
         numbers.lastDelivery - numbers.toldDelivery >= ACKNOWLEDGE_AT_MOST_AFTER)) {
        numbers.toldDelivery = numbers.lastDelivery;
        lastAcknowledged_ = now;
        Send(AckFrame{numbers.lastDelivery});
    }
}

ConnectFrame NetworkSession::ConnectFrameNow(std::string nickName) {
    std::optional<std::string> ticket = CurrentSessionTicket();
    // A secret brings back the identity it was given to; after another login the player comes
    // as the new login's account instead.
    if (ticket != ticketOfSecret_) {
        // Clearing also drops the frames kept for every address, since they belong to the former
        // identity.
        continuities_.clear();
    }
    ticketOfSecret_ = ticket;
    std::optional<std::string> secret;
    std::uint64_t lastDelivery = 0;
    if (const auto known = continuities_.find(currentUrl_); known != continuities_.end()) {
        secret = known->second.secret;
        lastDelivery = known->second.lastDelivery;
    }
    return ConnectFrame{std::move(nickName), std::move(ticket), std::move(secret), lastDelivery};
}

std::optional<std::string> NetworkSession::CurrentSessionTicket() const {
    std::string ticket = settings_.sessionTicket ? settings_.sessionTicket() : std::string();
    if (ticket.empty()) {
        return std::nullopt;
    }
    return ticket;
}

// Requests that listeners make during the dispatch wait for the next sending. KeepAlive runs after
// SendOutgoingCommands, whose frames already reset lastSent_, so a ping goes only from a session
// that is otherwise quiet.
void NetworkSession::Poll() {
    SendOutgoingCommands();
    KeepAlive();
    Receive();
    DispatchPending();
}

// Takes in what has already arrived first, since that may itself end the session; only if it has
// not is the transport closed and a ClientRequest disconnect applied within the call. Requests
// still in outgoing_ are dropped unsent.
void NetworkSession::DisconnectNow() {
    if (!IsConnectedAndReady() && !IsConnecting()) {
        return;
    }
    Receive();
    DispatchPending();
    if (IsConnectedAndReady() || IsConnecting()) {
        CloseTransport();
        outgoing_.clear();
        RoomDelivery ended = DisconnectedDelivery{DisconnectCause::ClientRequest};
        Apply(ended);
    }
}

// Sends a ping and takes in frames until its pong, or a later one, has come. Deliveries met on the
// way wait in received_ for the next dispatch. Requests still in outgoing_ are not covered, so
// they must be sent first. Returns false when the limit passes or the connection is gone.
bool NetworkSession::AwaitServiceCaughtUp(std::chrono::milliseconds limit) {
    if (connection_ == 0) {
        return false;
    }
    const std::uint32_t ping = ++lastPing_;
    Send(PingFrame{ping});
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        Receive();
        // The signed difference survives wrap-around: for ping 0 after 4294967295, the old pong
        // gives -1 and the wait goes on.
        if (static_cast<std::int32_t>(lastPong_ - ping) >= 0) {
            return true;
        }
        if (connection_ == 0) {
            return false;
        }
        std::unique_lock lock(mutex_);
        if (!arrived_.wait_until(lock, deadline, [this] { return !inbox_.empty(); })) {
            return false;
        }
    }
}

// The secret and the frames kept for acknowledgement stay, so that ReconnectAndRejoin can carry
// on; the listeners hear of the loss at the next dispatch.
void NetworkSession::DropConnection() {
    outgoing_.clear();
    if (connection_ != 0) {
        CloseTransport();
        Log("The connection to the room service at " + currentUrl_ + " dropped");
        received_.push_back(DisconnectedDelivery{DisconnectCause::ConnectionLost});
    }
}

void NetworkSession::TakeDeliveries(std::vector<RoomDelivery>& into) {
    into.clear();
    std::swap(into, received_);
}

// Each connection gets a new number, and its callbacks carry it, so late events from an earlier
// one are recognized and dropped in Take.
void NetworkSession::OpenTransport() {
    CloseTransport();
    connection_ = ++lastConnection_;
    isWelcomed_ = false;
    sentUpTo_ = 0;
    sessionEnding_ = false;
    disconnectAsked_ = false;
    refusedByService_ = false;
    const std::uint64_t connection = connection_;
    auto tell = [this, connection](Inbound::Kind kind, std::string text) {
        {
            std::lock_guard lock(mutex_);
            inbox_.push_back(Inbound{connection, kind, std::move(text)});
        }
        arrived_.notify_all();
    };
    TransportEvents events;
    events.onOpen = [tell] { tell(Inbound::Kind::Open, {}); };
    events.onText = [tell](std::string text) { tell(Inbound::Kind::Text, std::move(text)); };
    events.onClosed = [tell](std::string why) { tell(Inbound::Kind::Closed, std::move(why)); };
    lastSent_ = std::chrono::steady_clock::now();
    // Open may call onClosed before it returns, as the desktop transport does for an address it
    // cannot parse, so mutex_ must not be held here.
    transport_->Open(currentUrl_, std::move(events));
}

// Closing from this side tells the listeners nothing by itself; callers add the disconnect
// delivery where one is due.
void NetworkSession::CloseTransport() {
    if (connection_ != 0) {
        connection_ = 0;
        transport_->Close();
    }
}

void NetworkSession::Send(const ClientFrame& frame) {
    transport_->SendText(EncodeClientFrame(frame));
    lastSent_ = std::chrono::steady_clock::now();
}

void NetworkSession::KeepAlive() {
    if (connection_ != 0 && IsConnectedAndReady() &&
        std::chrono::steady_clock::now() - lastSent_ > KEEP_ALIVE) {
        Send(PingFrame{++lastPing_});
    }
}

void NetworkSession::Receive() {
    {
        std::lock_guard lock(mutex_);
        std::swap(taking_, inbox_);
    }
    for (Inbound& inbound : taking_) {
        Take(inbound);
    }
    taking_.clear();
}

void NetworkSession::Take(Inbound& inbound) {
    // After a redirect or a close in the middle of a batch, the rest of taking_ belongs to the old
    // connection and is skipped.
    if (connection_ == 0 || inbound.connection != connection_) {
        return;
    }
    switch (inbound.kind) {
    case Inbound::Kind::Open:
        return;
    case Inbound::Kind::Text:
        TakeFrame(inbound.text);
        return;
    case Inbound::Kind::Closed:
        break;
    }
    CloseTransport();
    // The service's own disconnect has already been put in received_, and a second would tell the
    // listeners twice.
    if (sessionEnding_) {
        return;
    }
    Log("The room service connection ended: " + inbound.text);
    const DisconnectCause cause = disconnectAsked_    ? DisconnectCause::ClientRequest
                                  : refusedByService_ ? DisconnectCause::ServiceRefused
                                                      : DisconnectCause::ConnectionLost;
    received_.push_back(DisconnectedDelivery{cause});
}

void NetworkSession::TakeFrame(const std::string& text) {
    Decoded<ServerFrame> decoded = DecodeServerFrame(text);
    if (!decoded) {
        Log("A frame from the room service was dropped: " + decoded.error);
        return;
    }
    ServerFrame& frame = *decoded.frame;
    if (auto* welcome = std::get_if<WelcomeFrame>(&frame)) {
        TakeWelcome(*welcome);
    } else if (const auto* pong = std::get_if<PongFrame>(&frame)) {
        lastPong_ = pong->id;
    } else if (const auto* ack = std::get_if<AckFrame>(&frame)) {
        if (const auto known = continuities_.find(currentUrl_); known != continuities_.end()) {
            std::deque<Continuity::Sent>& kept = known->second.unacknowledged;
            while (!kept.empty() && kept.front().number <= ack->number) {
                kept.pop_front();
            }
        }
    } else if (const auto* error = std::get_if<ErrorFrame>(&frame)) {
        Log("The room service refused (" + std::string(RefusalCodeName(error->code)) +
            "): " + error->message);
        refusedByService_ = refusedByService_ || error->code == RefusalCode::ServiceFull;
        if (error->code == RefusalCode::MissedTooMuch) {
            missedTooMuch_ = error->message;
        }
    } else if (auto* redirect = std::get_if<RedirectFrame>(&frame)) {
        FollowRedirect(*redirect);
    } else {
        if (decoded.number != 0) {
            Continuity& numbers = continuities_[currentUrl_];
            // After a reconnect the service may repeat deliveries: with lastDelivery at 12, a
            // repeated 11 and 12 are dropped and 13 goes through.
            if (decoded.number <= numbers.lastDelivery) {
                return;
            }
            numbers.lastDelivery = decoded.number;
        }
        // A frame kind without a branch above must be a delivery; another would make std::get
        // throw.
        RoomDelivery& delivery = std::get<RoomDelivery>(frame);
        if (std::holds_alternative<ConnectedDelivery>(delivery) &&
            std::exchange(redirectConnecting_, false)) {
            return;
        }
        if (std::holds_alternative<JoinedRoomDelivery>(delivery) ||
            std::holds_alternative<OperationFailedDelivery>(delivery)) {
            redirectsInARow_ = 0;
        }
        // The rejoin of a player that missed too much fails for the reason the service gave.
        if (auto* failed = std::get_if<OperationFailedDelivery>(&delivery);
            failed && failed->operation == RoomOperation::Join && !missedTooMuch_.empty()) {
            failed->message = std::exchange(missedTooMuch_, {});
        }
        sessionEnding_ = sessionEnding_ || std::holds_alternative<DisconnectedDelivery>(delivery);
        received_.push_back(std::move(delivery));
    }
}

// Moves the session to the address the service named and makes the same request there. A failure
// leaves the current connection open and answers the request with a failed operation, random joins
// as NoRandomMatchFound and others as GameDoesNotExist.
void NetworkSession::FollowRedirect(RedirectFrame& redirect) {
    const RoomOperation operation = OperationOf(redirect.request);
    auto fail = [&](std::string message) {
        Log(message);
        redirectsInARow_ = 0;
        received_.push_back(OperationFailedDelivery{operation,
                                                    operation == RoomOperation::JoinRandom
                                                        ? RoomErrorCode::NoRandomMatchFound
                                                        : RoomErrorCode::GameDoesNotExist,
                                                    std::move(message)});
    };
    // The count runs until a join succeeds or an operation fails: the first three redirects are
    // followed and the fourth fails.
    if (++redirectsInARow_ > MOST_REDIRECTS_IN_A_ROW) {
        fail("The room service sent this client on " + std::to_string(MOST_REDIRECTS_IN_A_ROW) +
             " times for one request; try again");
        return;
    }
    // Checked before currentUrl_ changes, since the connect frame sent there carries the ticket.
    if (const std::optional<std::string> unusable = UnusableBecause(redirect.serviceUrl)) {
        fail("The room service sent this client on to an address it cannot use: " + *unusable);
        return;
    }
    // The instance left behind only sees the connection end: this client was in no room there.
    currentUrl_ = std::move(redirect.serviceUrl);
    OpenTransport();
    redirectConnecting_ = true;
    // Sent directly, not through outgoing_, so that the connect and the request reach the new
    // instance before anything queued; the secret is looked up by the new currentUrl_.
    Send(ConnectFrameNow(ConnectAsLocalUser().nickName));
    Send(std::visit([](auto& request) { return ClientFrame(RoomRequest(std::move(request))); },
                    redirect.request));
    // A tool waiting for the service to catch up waits for the new instance instead.
    if (lastPong_ != lastPing_) {
        Send(PingFrame{lastPing_});
    }
}

} // namespace Tessel::Platform::Net
