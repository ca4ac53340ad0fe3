/*
 * Kills a real server process three times while four client threads register accounts and log in,
 * then starts it once more and checks that each acknowledged registration still logs in to the
 * same account. The rounds share one data folder, so each start opens the database as the last
 * kill left it. The threads share the list of acknowledged registrations under a mutex; the main
 * thread reads it unlocked only while no client thread runs. Clients have no stop flag: a call
 * that yields nothing ends them, so the kill comes before the joins.
 */
#include "backends/embedded_accounts/embedded_account_service.h"
#include "backends/remote_accounts/account_http_client.h"
#include "backends/remote_accounts/account_wire.h"
#include "support/server_process.h"
#include "support/temporary_directory.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <vector>

namespace Tessel::Server {
namespace {

using namespace Platform::RemoteAccounts;

constexpr std::string_view PASSWORD = "correct horse battery";

struct Registration {
    std::string email;
    std::string accountId;
};

// One client's posts to the server; nothing once the server cannot be reached, as after a kill.
class Client {
public:
    explicit Client(std::uint16_t port) {
        AccountServerAddress address;
        address.host = "127.0.0.1";
        address.port = port;
        address.security = TransportSecurity::Plain;
        client_ = std::move(AccountHttpClient::Create(address).client);
    }

    // Nothing means that no HTTP answer came or that there is no client. A refusal by the server
    // is still a value, holding the error alternative, so callers look at both the optional and
    // the variant. Only the body is decoded; the status is not looked at.
    template <class Result, class Request>
    std::optional<Decoded<Result>> Post(std::string_view path, const Request& request) {
        if (!client_) {
            return std::nullopt;
        }
        auto exchanged = client_->Post(path, EncodeRequest(request));
        if (const auto* answer = std::get_if<HttpAnswer>(&exchanged)) {
            return DecodeAnswer<Result>(answer->body);
        }
        return std::nullopt;
    }

    // A new device's guest account with an address and password added, as registration does;
    // the registration once the server acknowledged both.
    std::optional<Registration> Register(const std::string& name) {
        Platform::LoginWithDeviceIdRequest device;
        device.titleId = "tessel";
        device.deviceId = "device-" + name;
        device.deviceModel = "Pixel";
        device.operatingSystem = "Android 14";
        const auto guest = Post<Platform::LoginResult>(LOGIN_WITH_DEVICE_ID_PATH, device);
        if (!guest || !std::holds_alternative<Platform::LoginResult>(*guest)) {
            return std::nullopt;
        }
        const auto& login = std::get<Platform::LoginResult>(*guest);
        Registration registration{name + "@example.org", login.accountId};
        // The ticket of the guest login tells the server which account gets the address. A kill
        // between the two posts leaves a guest account that is not reported as registered.
        const auto added = Post<Platform::AddUsernamePasswordResult>(
            ADD_USERNAME_PASSWORD_PATH,
            Platform::AddUsernamePasswordRequest{login.sessionTicket, "player-" + name,
                                                 registration.email, std::string(PASSWORD)});
        // The server may have stored the address although its answer was lost. Such a registration
        // is not returned, so the test claims nothing about it.
        if (!added || !std::holds_alternative<Platform::AddUsernamePasswordResult>(*added)) {
            return std::nullopt;
        }
        return registration;
    }

    // The account the address and password log in to, or nothing.
    std::optional<std::string> LogIn(const std::string& email) {
        Platform::LoginWithEmailAddressRequest request;
        request.titleId = "tessel";
        request.email = email;
        request.password = PASSWORD;
        const auto answer = Post<Platform::LoginResult>(LOGIN_WITH_EMAIL_PATH, request);
        if (!answer || !std::holds_alternative<Platform::LoginResult>(*answer)) {
            return std::nullopt;
        }
        return std::get<Platform::LoginResult>(*answer).accountId;
    }

private:
    std::unique_ptr<AccountHttpClient> client_;
};

// SQLite's own check of every page and index of the database file: "ok", or what is broken.
std::string IntegrityOf(const std::filesystem::path& file) {
    sqlite3* database = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database that would
    // pass the check. Write access lets SQLite recover from a journal the killed server left
    // behind.
    if (sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(database);
        return "cannot open " + file.string();
    }
    std::string result;
    // The callback runs once per row and appends it, so several problems run together into one
    // text. A query that fails before its first row leaves the text empty, which is not "ok"
    // either.
    sqlite3_exec(
        database, "PRAGMA integrity_check",
        [](void* text, int, char** values, char**) {
            *static_cast<std::string*>(text) += values[0] ? values[0] : "null";
            return 0;
        },
        &result, nullptr);
    sqlite3_close(database);
    return result;
}

TEST(AccountServerKillTest, EveryAcknowledgedRegistrationLogsInAfterKillsMidRequest) {
    Testing::TemporaryDirectory data;
    const std::filesystem::path database =
        data.Path() / Platform::EmbeddedAccounts::ACCOUNTS_DATABASE_FILE_NAME;
    std::mt19937 random(20270103);
    std::mutex mutex;
    std::vector<Registration> acknowledged;
    constexpr int KILLS = 3;
    constexpr int CLIENTS = 4;
    for (int kill = 0; kill < KILLS; ++kill) {
        auto server = std::make_unique<Testing::ServerProcess>(std::vector<std::string>{},
                                                               std::nullopt, data.Path());
        const std::size_t before = acknowledged.size();
        std::vector<std::thread> clients;
        for (int c = 0; c < CLIENTS; ++c) {
            clients.emplace_back([&, c, port = server->Port()] {
                Client client(port);
                for (int n = 0;; ++n) {
                    // The round is part of the name because accounts outlive the kill: round 1,
                    // client 2, first pass gives "1-2-0", a device and address no other pass uses.
                    const std::string name =
                        std::to_string(kill) + "-" + std::to_string(c) + "-" + std::to_string(n);
                    const std::optional<Registration> registered = client.Register(name);
                    if (!registered) {
                        return; // the server is gone
                    }
                    std::optional<Registration> earlier;
                    {
                        std::lock_guard lock(mutex);
                        acknowledged.push_back(*registered);
                        // Copied under the lock, since another thread's push may move the
                        // elements. The list is not empty here and the index wraps: n = 5 with 4
                        // entries picks entry 1. At n = 0 it is entry 0, so later rounds also log
                        // in to an account from before a kill.
                        earlier = acknowledged[static_cast<std::size_t>(n) % acknowledged.size()];
                    }
                    // A login in flight beside the registrations.
                    if (!client.LogIn(earlier->email)) {
                        return;
                    }
                }
            });
        }
        // A random moment once registrations are under way.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < giveUp) {
            {
                std::lock_guard lock(mutex);
                if (acknowledged.size() > before) {
                    break;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 800));
        server->Kill();
        for (std::thread& client : clients) {
            client.join();
        }
        // This assertion leaves the test, so it has to follow the joins: destroying a thread that
        // is still joinable ends the process. It also reports the wait above running out of time.
        ASSERT_GT(acknowledged.size(), before) << "kill " << kill << ": nothing was registered\n"
                                               << server->Output();
        EXPECT_EQ(IntegrityOf(database), "ok") << "after kill " << kill;
    }

    auto server = std::make_unique<Testing::ServerProcess>(std::vector<std::string>{}, std::nullopt,
                                                           data.Path());
    Client client(server->Port());
    for (const Registration& registration : acknowledged) {
        // A failed login yields nothing, which equals no account id, so it fails here just as a
        // login to another account does.
        EXPECT_EQ(client.LogIn(registration.email), registration.accountId) << registration.email;
    }
    EXPECT_TRUE(server->Stop()) << server->Output();
    EXPECT_EQ(IntegrityOf(database), "ok");
}

} // namespace
} // namespace Tessel::Server
