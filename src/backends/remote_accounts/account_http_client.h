// The account client's transport: posts one JSON body to the account server and waits for its
// answer, over HTTPS that checks the server's certificate, or over plain HTTP to this machine's
// loopback only. Failures are values: the text says what went wrong, for logs and players.
#pragma once

#include "backends/remote_accounts/account_exchange.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace Tessel::Platform::RemoteAccounts {

enum class TransportSecurity {
    Tls,   // HTTPS; the server's certificate must chain to a trusted one and name the host
    Plain, // HTTP; only to a loopback host
};

struct AccountServerAddress {
    std::string host = "localhost"; // a name or an address
    std::uint16_t port = 8443;
    TransportSecurity security = TransportSecurity::Tls;
    // The certificates the server's must chain to (PEM); empty: the system's trusted ones.
    std::filesystem::path certificateAuthorityFile;
    std::chrono::milliseconds timeout{10'000}; // for the whole exchange of one request
};

class AccountHttpClient {
public:
    struct Created;

    // A client of `address`, or why there can be none (plain HTTP to a host that is not a
    // loopback, an unreadable certificate file).
    static Created Create(AccountServerAddress address);
    ~AccountHttpClient();

    // Posts `body` as JSON to `path` and waits for the answer; the text of the failure when the
    // exchange could not be completed. Called from one thread at a time.
    std::variant<HttpAnswer, std::string> Post(std::string_view path, std::string_view body);

private:
    struct Connection;
    explicit AccountHttpClient(std::unique_ptr<Connection> connection);

    std::unique_ptr<Connection> connection_;
};

struct AccountHttpClient::Created {
    std::unique_ptr<AccountHttpClient> client; // null when it could not be made
    std::string error;
};

} // namespace Tessel::Platform::RemoteAccounts
