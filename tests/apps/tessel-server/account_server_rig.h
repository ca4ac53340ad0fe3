// An account server run inside the test's process: the account rules over a fresh database in
// a temporary folder, served on a free loopback port by a thread of its own, with the lines it
// logs kept for the test to read.
#pragma once

#include "account_server.h"
#include "backends/embedded_accounts/embedded_account_service.h"
#include "backends/remote_accounts/remote_account_service.h"
#include "support/temporary_directory.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace Tessel::Server::Testing {

class AccountServerRig {
public:
    // Serves plain HTTP on 127.0.0.1, or HTTPS when `settings` names a certificate and key.
    // `passwords`, when given, hashes in place of the calling thread and must outlive the rig.
    explicit AccountServerRig(AccountServerSettings settings = {},
                              Platform::Accounts::AccountSettings accounts = {},
                              Platform::Accounts::PasswordHasher* passwords = nullptr) {
        Platform::EmbeddedAccounts::EmbeddedAccountService::Options options;
        options.settings = std::move(accounts);
        options.passwords = passwords;
        options.log = [this](std::string_view line) { Keep(line); };
        auto opened = Platform::EmbeddedAccounts::EmbeddedAccountService::Open(directory_.Path(),
                                                                               std::move(options));
        if (!opened) {
            throw std::runtime_error("cannot open the accounts: " + opened.error);
        }
        accounts_ = std::move(opened.store);
        settings.port = 0;
        auto started = AccountServer::Listen(std::move(settings), accounts_->Rules(),
                                             [this](std::string_view line) { Keep(line); });
        if (!started.server) {
            throw std::runtime_error("cannot start the server: " + started.error);
        }
        server_ = std::move(started.server);
        thread_ = std::thread([this] { server_->Run(); });
    }
    AccountServerRig(const AccountServerRig&) = delete;
    AccountServerRig& operator=(const AccountServerRig&) = delete;
    ~AccountServerRig() {
        server_->Stop();
        thread_.join();
    }

    std::uint16_t Port() const { return server_->Port(); }
    bool UsesTls() const { return server_->UsesTls(); }

    Platform::RemoteAccounts::AccountServerAddress Address() const {
        Platform::RemoteAccounts::AccountServerAddress address;
        address.host = "127.0.0.1";
        address.port = Port();
        address.security = Platform::RemoteAccounts::TransportSecurity::Plain;
        return address;
    }

    std::vector<std::string> LogLines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }

    std::filesystem::path DatabaseFile() const {
        return directory_ / Platform::EmbeddedAccounts::ACCOUNTS_DATABASE_FILE_NAME;
    }

private:
    void Keep(std::string_view line) {
        std::lock_guard lock(mutex_);
        lines_.emplace_back(line);
    }

    // Declared first: the accounts and the server log into them until they go away.
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    Tessel::Testing::TemporaryDirectory directory_;
    std::unique_ptr<Platform::EmbeddedAccounts::EmbeddedAccountService> accounts_;
    std::unique_ptr<AccountServer> server_;
    std::thread thread_;
};

template <class Result>
using Answer = std::variant<Result, Platform::AccountServiceError>;

// Makes one call of the remote service and polls it, as a game's frames would, until the call's
// continuation has run; nothing if it does not within a generous bound.
template <class Result, class Request>
std::optional<Answer<Result>>
Await(Platform::RemoteAccounts::RemoteAccountService& service,
      void (Platform::AccountService::*operation)(const Request&, Platform::AccountSuccess<Result>,
                                                  Platform::AccountFailure),
      const Request& request) {
    std::optional<Answer<Result>> answer;
    (service.*operation)(
        request, [&answer](const Result& result) { answer.emplace(result); },
        [&answer](const Platform::AccountServiceError& error) { answer.emplace(error); });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!answer && std::chrono::steady_clock::now() < giveUp) {
        if (service.Poll() == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return answer;
}

} // namespace Tessel::Server::Testing
