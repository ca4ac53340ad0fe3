// The duel of a play session over a room service on the network: the clients, and the exchange
// after each frame that keeps the in-process service's order of delivery.
#include "backends/net/beast_room_transport.h"
#include "play_session.h"

#include <thread>

namespace Tessel::Lab {

using namespace Game::Common;

namespace {

// How long the service may take to answer, in wall time; far more than a loopback needs.
constexpr std::chrono::seconds ANSWER_LIMIT{10};

} // namespace

std::unique_ptr<PlaySession> PlaySession::NetworkDuel(const std::filesystem::path& assetsRoot,
                                                      LevelPreset preset, NetworkPlaces places) {
    std::unique_ptr<PlaySession> session(new PlaySession());
    session->roomName_ = places.roomName;
    for (const char* name : {"A", "B"}) {
        Platform::Net::NetworkRoomSettings settings;
        settings.serviceUrl = std::string(name) == "A" ? places.serviceA : places.serviceB;
        settings.nickName = name;
        if (places.log) {
            settings.log = [log = places.log, name](std::string_view line) {
                log(std::string(name) + ": " + std::string(line));
            };
        }
        std::unique_ptr<Platform::Net::RoomTransport> transport =
            places.makeTransport ? places.makeTransport(name)
                                 : std::make_unique<Platform::Net::BeastRoomTransport>();
        session->networkClients_.push_back(std::make_unique<Platform::Net::NetworkRoomClient>(
            std::move(settings), std::move(transport)));
        session->clients_.push_back(
            std::make_unique<PlayClient>(name, assetsRoot, *session->networkClients_.back()));
    }
    session->A().SetPreset(std::move(preset));
    return session;
}

void PlaySession::CatchUp(Platform::Net::NetworkSession& session) {
    if (!networkFailure_.empty() || !session.HasConnection()) {
        return;
    }
    if (!session.AwaitServiceCaughtUp(ANSWER_LIMIT)) {
        const std::string name = &session == &NetworkA() ? "A" : "B";
        networkFailure_ = session.HasConnection()
                              ? "the room service did not answer " + name + " within " +
                                    std::to_string(ANSWER_LIMIT.count()) + " s"
                              : "the connection of " + name + " to the room service at " +
                                    session.CurrentServiceUrl() + " ended";
    }
}

bool PlaySession::DispatchAll(Platform::Net::NetworkSession& session) {
    bool sent = false;
    for (;;) {
        const std::uint64_t before = session.RequestsSent();
        session.DispatchReceived();
        if (session.RequestsSent() == before) {
            return sent;
        }
        sent = true;
        CatchUp(session);
    }
}

void PlaySession::Exchange() {
    // Once the exchange has failed the clients go on as the game's front end runs them: each
    // sends and dispatches what it has once a frame, on its own.
    if (onOwnPolls_ || !networkFailure_.empty()) {
        for (const auto& client : networkClients_) {
            client->Poll();
        }
        return;
    }
    Platform::Net::NetworkSession& a = NetworkA();
    Platform::Net::NetworkSession& b = NetworkB();
    // A's requests reach the service before B's, as the in-process service takes them; what a
    // client flushed during its frame counts as sent in this exchange.
    a.SendOutgoingCommands();
    const bool aSent = a.RequestsSent() != aSentBefore_;
    if (aSent || aBehind_) {
        CatchUp(a);
    }
    b.SendOutgoingCommands();
    const bool bSent = b.RequestsSent() != bSentBefore_;
    if (aSent || bSent || bBehind_) {
        CatchUp(b);
    }
    if (bSent) {
        CatchUp(a);
    }
    aBehind_ = false;
    bBehind_ = false;
    // What A flushes while it acts reaches B in the same exchange; what B flushes reaches A at
    // the next one.
    if (DispatchAll(a)) {
        CatchUp(b);
    }
    aBehind_ = DispatchAll(b);
    aSentBefore_ = a.RequestsSent();
    bSentBefore_ = b.RequestsSent();
}

Platform::Net::NetworkSession* PlaySession::NetworkSessionOf(const PlayClient& client) {
    for (std::size_t i = 0; i < networkClients_.size(); ++i) {
        if (clients_[i].get() == &client) {
            return &networkClients_[i]->Session();
        }
    }
    return nullptr;
}

void PlaySession::CatchUpAfterFrame(PlayClient& client) {
    if (networkClients_.empty() || &client != &A()) {
        return;
    }
    // What A flushed during its frame is handled before anything B sends during its own.
    if (NetworkA().RequestsSent() != aSentBefore_) {
        CatchUp(NetworkA());
    }
}

void PlaySession::DropBFromNetwork() {
    Platform::Net::NetworkSession& a = NetworkA();
    NetworkB().DropConnection();
    // The service notices the drop on its own time; A hears of it before play goes on, as it
    // does in process.
    const auto giveUp = std::chrono::steady_clock::now() + ANSWER_LIMIT;
    auto heardOfIt = [&a] {
        const auto& received = a.Received();
        return std::any_of(received.begin(), received.end(), [](const auto& delivery) {
            return std::holds_alternative<Platform::Rooms::PlayerLeftDelivery>(delivery);
        });
    };
    while (networkFailure_.empty() && !heardOfIt()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            networkFailure_ = "the room service did not tell A that B dropped";
            return;
        }
        CatchUp(a);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace Tessel::Lab
