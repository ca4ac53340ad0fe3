// The server's network side: accepts HTTP or HTTPS connections on one address and port on the
// thread that runs it, and answers the account API on them with the account rules run on worker
// threads: operations that hash or check a password on a pool of their own, so that they never
// hold up the others. With rooms, a WebSocket upgrade at ROOMS_PATH joins the room service on
// the network thread.
#pragma once

#include "account_api.h"
#include "backends/accounts/account_rules.h"
#include "room_service.h"
#include "static_site.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Tessel::Server {

struct AccountServerSettings {
    std::string listenAddress = "127.0.0.1"; // an IPv4 or IPv6 address, or "localhost"
    std::uint16_t port = 8443;               // 0: any free port, see Port()
    // HTTPS when both are given: the server's certificate chain and its private key, in PEM.
    // Without them the server speaks plain HTTP, which it does only on a loopback address.
    std::filesystem::path certificateFile;
    std::filesystem::path keyFile;
    std::size_t bodyLimit = 16 * 1024;    // bytes; a larger request body gets 413
    std::chrono::seconds idleTimeout{30}; // a connection that sends nothing for this long
    // The built web game's folder, served at "/" beside the API; empty: no web game.
    std::filesystem::path webFolder;
    // Connections open at once; 0: as many as the process's limit of open files leaves room for.
    std::size_t mostConnections = 0;
    unsigned passwordWorkers = 0; // threads that hash and check passwords; 0: one per core
    // Password operations waiting for a worker; one more is answered that the service is busy.
    std::size_t passwordQueueLimit = 64;
};

// The threads that hash and check passwords under `settings`: as it asks, or one per core.
unsigned PasswordWorkerCount(const AccountServerSettings& settings);

// Receives one line per request (method, path, status, time taken) and the server's reports;
// never a body, so never a password, a ticket or an identifier. Called from the network thread
// only; the rules' own log is called from the workers too.
using ServerLog = std::function<void(std::string_view line)>;

// The room service beside the accounts.
struct ServedRooms {
    RoomServiceSettings settings;
    TicketCheck checkTicket; // must answer before it returns
};

inline constexpr std::string_view ROOMS_PATH = "/rooms";

class AccountServer {
public:
    struct Started;

    // Binds the listening socket; the server or why it could not start (plain HTTP on an
    // address that is not a loopback, a missing certificate, an address in use). `rules` must
    // outlive the server.
    static Started Listen(AccountServerSettings settings, Platform::Accounts::AccountRules& rules,
                          ServerLog log, std::optional<ServedRooms> rooms = std::nullopt);
    ~AccountServer();

    // The port the server listens on, the chosen one when the settings asked for any.
    std::uint16_t Port() const;
    bool UsesTls() const;
    // The room service beside the accounts, if it serves one.
    RoomService* Rooms();

    // Serves on the calling thread until Stop().
    void Run();
    // Makes Run() return at once, from any thread; the operations the workers are running end
    // when the server goes away, and those they had not begun are dropped.
    void Stop();
    // Makes SIGINT and SIGTERM stop the server; call before Run().
    void StopOnSignals();

    struct State;

private:
    explicit AccountServer(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
};

struct AccountServer::Started {
    std::unique_ptr<AccountServer> server; // null when it could not start
    std::string error;
};

} // namespace Tessel::Server
