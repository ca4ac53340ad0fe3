// Fuzzes tessel-server's room service with the frames of one connection: the input is one frame
// a line. The service runs in this process with stand-ins for its sockets; a partner that keeps
// to the rules has made the room "duel" with a board in it, so that the frames can join a room
// and play on it. Lines with a meaning of their own:
//   !close        the connection goes away, and the next frame comes on a new one
//   !binary TEXT  TEXT as a binary frame
// and "@SECRET@" in a frame stands for the rejoin secret the service handed out last, so that
// a new connection can come back as the player of an earlier one. Every frame the service sends
// must be one its own clients read.
#include "fuzz_input.h"
#include "room_service.h"

#include <boost/asio/io_context.hpp>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace Tessel;
using Platform::Rooms::ConnectionId;

// A socket that keeps nothing of what it is sent but the rejoin secret, and checks that every
// frame decodes.
class FuzzPeer final : public Server::RoomPeer {
public:
    void Send(std::string_view frame) override {
        Platform::Rooms::Decoded<Platform::Rooms::ServerFrame> decoded =
            Platform::Rooms::DecodeServerFrame(frame);
        if (!decoded) {
            std::fprintf(stderr, "the service sent a frame its clients cannot read: %s\n%s\n",
                         decoded.error.c_str(), std::string(frame).c_str());
            std::abort();
        }
        if (const auto* welcome = std::get_if<Platform::Rooms::WelcomeFrame>(&*decoded.frame)) {
            secret = welcome->rejoinSecret;
        }
    }
    void Close(std::string_view) override { isGone = true; }
    void Abort() override { isGone = true; }
    std::size_t QueuedBytes() const override { return 0; }

    std::string secret;  // the last one handed out, kept across connections
    bool isGone = false; // closed or dropped by the service
};

// One connection of a stand-in socket, opened on the service and closed when it goes.
struct Connection {
    FuzzPeer peer;
    std::optional<ConnectionId> id;
};

void Open(Server::RoomService& service, Connection& connection) {
    connection.peer.isGone = false;
    connection.id = service.Open(connection.peer, "127.0.0.1:9");
}

void Close(Server::RoomService& service, Connection& connection) {
    if (connection.id) {
        service.Closed(*connection.id);
        connection.id.reset();
    }
}

// What the socket does once the service has closed or dropped it.
void CloseIfGone(Server::RoomService& service, Connection& connection) {
    if (connection.peer.isGone) {
        Close(service, connection);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    boost::asio::io_context context;
    Server::RoomServiceSettings settings;
    // The rate limit follows the wall clock, which a fuzzer's run would make flaky.
    settings.framesPerSecond = 1'000'000;
    Server::RoomService service(context, settings,
                                [](std::string_view ticket) -> std::optional<std::string> {
                                    if (ticket == "ticket-of-ann") {
                                        return "account-ann";
                                    }
                                    return std::nullopt;
                                },
                                {});

    Connection partner;
    Open(service, partner);
    for (
        const std::string_view frame :
        {R"({"t":"connect","nick":"ann","ticket":"ticket-of-ann"})",
         R"({"t":"create","name":"duel","options":{"maxPlayers":2,"visible":false,"playerTtl":30000}})",
         R"({"t":"instantiate","object":1,"template":"GameBoard","at":[0,0,0]})"}) {
        service.Received(*partner.id, frame, true);
    }

    Connection fuzzed;
    Open(service, fuzzed);
    for (const std::string_view line : Fuzz::Lines(Fuzz::AsText(data, size))) {
        if (!fuzzed.id) {
            Open(service, fuzzed);
            if (!fuzzed.id) {
                break;
            }
        }
        if (line == "!close") {
            Close(service, fuzzed);
            continue;
        }
        bool isText = true;
        std::string frame(line);
        if (constexpr std::string_view BINARY = "!binary "; line.starts_with(BINARY)) {
            isText = false;
            frame.erase(0, BINARY.size());
        }
        const std::string& secret = fuzzed.peer.secret;
        for (std::size_t at = frame.find("@SECRET@"); at != std::string::npos;
             at = frame.find("@SECRET@", at + secret.size())) {
            frame.replace(at, 8, secret);
        }
        service.Received(*fuzzed.id, frame, isText);
        CloseIfGone(service, fuzzed);
        CloseIfGone(service, partner);
    }
    Close(service, fuzzed);
    Close(service, partner);
    return 0;
}
