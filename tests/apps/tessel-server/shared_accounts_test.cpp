// Two real tessel-server processes serving one set of accounts from one PostgreSQL database of
// a throwaway cluster, as servers beyond one machine do: an account made on one logs in on the
// other, wrong passwords count on both, racing logins of one device end in one account, and
// nothing one server acknowledged is lost when it is killed with SIGKILL.
#include "backends/remote_accounts/account_http_client.h"
#include "backends/remote_accounts/account_wire.h"
#include "support/all_at_once.h"
#include "support/postgres_cluster.h"
#include "support/server_process.h"
#include "support/temporary_directory.h"

#include <atomic>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace Tessel::Server::Testing {
namespace {

using namespace Platform::RemoteAccounts;
using Platform::AccountErrorCode;
using Platform::AccountServiceError;
using Platform::LoginResult;
using Tessel::Testing::AllAtOnce;
using Tessel::Testing::PostgresCluster;
using Tessel::Testing::ServerProcess;

constexpr const char* TITLE = "tessel";
constexpr const char* PASSWORD = "correct horse battery";

// What a call came back with: its result, the service's refusal, or why the exchange failed.
template <class Result>
using Answer = std::variant<Result, AccountServiceError, std::string>;

// A player's client of one server; each call waits for its answer.
class Client {
public:
    explicit Client(std::uint16_t port) {
        AccountServerAddress address;
        address.host = "127.0.0.1";
        address.port = port;
        address.security = TransportSecurity::Plain;
        address.timeout = std::chrono::seconds(10);
        AccountHttpClient::Created created = AccountHttpClient::Create(address);
        if (!created.client) {
            throw std::runtime_error(created.error);
        }
        client_ = std::move(created.client);
    }

    template <class Result, class Request>
    Answer<Result> Call(std::string_view path, const Request& request) {
        auto exchanged = client_->Post(path, EncodeRequest(request));
        if (auto* failure = std::get_if<std::string>(&exchanged)) {
            return *failure;
        }
        auto decoded = DecodeAnswer<Result>(std::get<HttpAnswer>(exchanged).body);
        if (!decoded) {
            return std::string("an answer that is not the service's");
        }
        if (auto* error = std::get_if<AccountServiceError>(&*decoded)) {
            return *error;
        }
        return std::get<Result>(*decoded);
    }

    Answer<LoginResult> LoginWithDevice(const std::string& deviceId, bool createAccount = true) {
        Platform::LoginWithDeviceIdRequest request;
        request.titleId = TITLE;
        request.deviceId = deviceId;
        request.deviceModel = "Pixel";
        request.operatingSystem = "Android 14";
        request.createAccount = createAccount;
        return Call<LoginResult>(LOGIN_WITH_DEVICE_ID_PATH, request);
    }
    Answer<LoginResult> LoginWithEmail(const std::string& email, const std::string& password) {
        Platform::LoginWithEmailAddressRequest request;
        request.titleId = TITLE;
        request.email = email;
        request.password = password;
        return Call<LoginResult>(LOGIN_WITH_EMAIL_PATH, request);
    }
    Answer<Platform::AddUsernamePasswordResult> AddCredentials(const std::string& ticket,
                                                               const std::string& userName,
                                                               const std::string& email) {
        return Call<Platform::AddUsernamePasswordResult>(
            ADD_USERNAME_PASSWORD_PATH,
            Platform::AddUsernamePasswordRequest{ticket, userName, email, PASSWORD});
    }
    Answer<Platform::LinkCustomIdResult> LinkCustomId(const std::string& ticket,
                                                      const std::string& customId) {
        return Call<Platform::LinkCustomIdResult>(
            LINK_CUSTOM_ID_PATH, Platform::LinkCustomIdRequest{ticket, customId, false});
    }

private:
    std::unique_ptr<AccountHttpClient> client_;
};

template <class Result>
bool Succeeded(const Answer<Result>& answer) {
    return std::holds_alternative<Result>(answer);
}

template <class Result>
std::string Describe(const Answer<Result>& answer) {
    if (const auto* error = std::get_if<AccountServiceError>(&answer)) {
        return error->errorReport;
    }
    if (const auto* failure = std::get_if<std::string>(&answer)) {
        return *failure;
    }
    return "success";
}

template <class Result>
std::optional<AccountErrorCode> CodeOf(const Answer<Result>& answer) {
    if (const auto* error = std::get_if<AccountServiceError>(&answer)) {
        return error->code;
    }
    return std::nullopt;
}

class SharedAccountsTest : public ::testing::Test {
protected:
    SharedAccountsTest()
        : cluster(PostgresCluster::Shared()), url(cluster.NewDatabase()),
          first(Arguments(), std::nullopt, keyFolder.Path()),
          second(Arguments(), std::nullopt, keyFolder.Path()) {}

    // Every player of these tests comes from the one loopback address, which may make more
    // accounts than a real client address.
    std::vector<std::string> Arguments() const {
        return {"--database", url, "--creations-per-client", "100000"};
    }

    // Registers a guest with an e-mail address and password, as the login screen does.
    LoginResult Register(Client& client, const std::string& name) {
        Answer<LoginResult> guest = client.LoginWithDevice("device-of-" + name);
        EXPECT_TRUE(Succeeded(guest)) << Describe(guest);
        if (!Succeeded(guest)) {
            return {};
        }
        const LoginResult& login = std::get<LoginResult>(guest);
        auto added = client.AddCredentials(login.sessionTicket, name, name + "@example.com");
        EXPECT_TRUE(Succeeded(added)) << Describe(added);
        return login;
    }

    PostgresCluster& cluster;
    const std::string url;
    // Both servers hash identifiers under the one key kept here.
    Tessel::Testing::TemporaryDirectory keyFolder;
    ServerProcess first;
    ServerProcess second;
};

TEST_F(SharedAccountsTest, AnAccountRegisteredOnOneServerLogsInOnTheOther) {
    Client one(first.Port());
    Client two(second.Port());
    const LoginResult registered = Register(one, "ann");

    Answer<LoginResult> byEmail = two.LoginWithEmail("ann@example.com", PASSWORD);
    ASSERT_TRUE(Succeeded(byEmail)) << Describe(byEmail);
    EXPECT_EQ(std::get<LoginResult>(byEmail).accountId, registered.accountId);
    Answer<LoginResult> byDevice = two.LoginWithDevice("device-of-ann", false);
    ASSERT_TRUE(Succeeded(byDevice)) << Describe(byDevice);
    EXPECT_EQ(std::get<LoginResult>(byDevice).accountId, registered.accountId);
    EXPECT_FALSE(std::get<LoginResult>(byDevice).newlyCreated);
    // A ticket one server gave is good on the other.
    auto linked = one.LinkCustomId(std::get<LoginResult>(byEmail).sessionTicket, "guid-of-ann");
    EXPECT_TRUE(Succeeded(linked)) << Describe(linked);

    for (const ServerProcess* server : {&first, &second}) {
        const std::string output = server->Output();
        EXPECT_NE(output.find("with the accounts in PostgreSQL database tessel_test_"),
                  std::string::npos)
            << output;
        EXPECT_EQ(output.find(cluster.Password()), std::string::npos) << output;
    }
}

TEST_F(SharedAccountsTest, AServerWithAnotherIdentifierKeyRefusesTheDatabase) {
    try {
        ServerProcess stranger(Arguments());
        ADD_FAILURE() << "a server with a key of its own started on the shared database";
    } catch (const std::runtime_error& refused) {
        const std::string said = refused.what();
        EXPECT_NE(said.find("hashed under another identifier key"), std::string::npos) << said;
        EXPECT_EQ(said.find(cluster.Password()), std::string::npos) << said;
    }
}

TEST_F(SharedAccountsTest, WrongPasswordsSentToEitherServerAreCountedTogether) {
    Client one(first.Port());
    Client two(second.Port());
    Register(one, "ann");
    // Guesses at one account count against it and against the client; guesses at addresses
    // without accounts count against the client alone, in the ledger the servers share.
    struct Case {
        const char* what;
        std::function<std::string(int attempt)> address;
    };
    const Case cases[] = {
        {"one account", [](int) { return std::string("ann@example.com"); }},
        {"addresses without accounts",
         [](int attempt) { return "nobody-" + std::to_string(attempt) + "@example.com"; }},
    };
    for (const Case& guesses : cases) {
        constexpr int ATTEMPTS = 12; // taking turns between the servers
        std::map<std::optional<AccountErrorCode>, int> codes;
        int firstRefused = ATTEMPTS;
        for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
            Client& client = attempt % 2 == 0 ? one : two;
            const std::optional<AccountErrorCode> code =
                CodeOf(client.LoginWithEmail(guesses.address(attempt), "wrong password"));
            ++codes[code];
            if (code == AccountErrorCode::TooManyAttempts && firstRefused == ATTEMPTS) {
                firstRefused = attempt;
            }
        }
        // Five wrong passwords are free; the next waits a second, the one after two, and so on.
        // Counted together, the sixth attempt is refused (or the seventh, where the clock's
        // second changes at that moment); counted on each server alone, the first refusal would
        // come only after ten. A loaded machine may let a wait lapse between slow attempts, so
        // later refusals are not counted on.
        const int checked = codes[AccountErrorCode::AccountNotFound];
        EXPECT_GE(checked, 5) << guesses.what;
        EXPECT_LT(checked, 10) << guesses.what;
        EXPECT_GE(firstRefused, 5) << guesses.what;
        EXPECT_LE(firstRefused, 6) << guesses.what;
        EXPECT_EQ(codes[AccountErrorCode::TooManyAttempts], ATTEMPTS - checked) << guesses.what;
        // Once the waits are over, the right password logs in and both counts start afresh.
        // The waits grew with every refusal, by more where slow attempts let a wait lapse.
        Answer<LoginResult> right = one.LoginWithEmail("ann@example.com", PASSWORD);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(40);
        while (CodeOf(right) == AccountErrorCode::TooManyAttempts &&
               std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            right = one.LoginWithEmail("ann@example.com", PASSWORD);
        }
        ASSERT_TRUE(Succeeded(right)) << guesses.what << ": " << Describe(right);
    }
}

TEST_F(SharedAccountsTest, OneNewDeviceLoggingInOnBothServersAtOnceGetsOneAccount) {
    // Each server answers device logins one at a time, so a round races two of them; several
    // rounds, each with a device of its own, make the race all but certain to happen.
    constexpr int ROUNDS = 6;
    constexpr int LOGINS = 8; // a round, half on each server
    for (int round = 0; round < ROUNDS; ++round) {
        const std::string device = "device-of-bob-" + std::to_string(round);
        std::mutex mutex;
        std::set<std::string> accounts;
        std::vector<std::string> failures;
        AllAtOnce(LOGINS, [&](int thread) {
            Client client(thread % 2 == 0 ? first.Port() : second.Port());
            Answer<LoginResult> answer = client.LoginWithDevice(device);
            std::lock_guard lock(mutex);
            if (Succeeded(answer)) {
                accounts.insert(std::get<LoginResult>(answer).accountId);
            } else {
                failures.push_back(Describe(answer));
            }
        });
        EXPECT_TRUE(failures.empty()) << device << ": " << failures.front();
        EXPECT_EQ(accounts.size(), 1u) << device;
    }
}

TEST_F(SharedAccountsTest, ADatabaseThatGoesAwayIsAClearErrorUntilItIsBack) {
    Client one(first.Port());
    const LoginResult registered = Register(one, "ann");
    cluster.Stop();
    Answer<LoginResult> refused = one.LoginWithEmail("ann@example.com", PASSWORD);
    cluster.Start();
    EXPECT_EQ(CodeOf(refused), AccountErrorCode::UnknownError) << Describe(refused);
    const std::string output = first.Output();
    EXPECT_NE(output.find("the database cannot be reached"), std::string::npos) << output;
    EXPECT_EQ(output.find(cluster.Password()), std::string::npos) << output;

    // Both servers make their connections again, without a restart of their own.
    for (const ServerProcess* server : {&first, &second}) {
        Client client(server->Port());
        Answer<LoginResult> back = client.LoginWithEmail("ann@example.com", PASSWORD);
        ASSERT_TRUE(Succeeded(back)) << Describe(back);
        EXPECT_EQ(std::get<LoginResult>(back).accountId, registered.accountId);
    }
}

TEST_F(SharedAccountsTest, NothingAcknowledgedIsLostWhenOneServerIsKilled) {
    struct Registered {
        std::string name;
        std::string accountId;
    };
    struct LoggedIn {
        std::string ticket;
        std::string accountId;
    };
    constexpr int THREADS = 8; // half on each server
    std::mutex mutex;
    std::vector<Registered> registrations;
    std::vector<LoggedIn> logins;
    int registeredOnFirst = 0;
    std::atomic<bool> stop = false;
    std::vector<std::thread> players;
    for (int thread = 0; thread < THREADS; ++thread) {
        players.emplace_back([&, thread] {
            const bool onFirst = thread % 2 == 0;
            Client client(onFirst ? first.Port() : second.Port());
            for (int round = 0; !stop; ++round) {
                const std::string name = "p" + std::to_string(thread) + "-" + std::to_string(round);
                Answer<LoginResult> guest = client.LoginWithDevice("device-of-" + name);
                if (!Succeeded(guest)) {
                    return; // the server is gone: nothing more was acknowledged
                }
                const LoginResult& login = std::get<LoginResult>(guest);
                auto added =
                    client.AddCredentials(login.sessionTicket, name, name + "@example.com");
                if (!Succeeded(added)) {
                    return;
                }
                {
                    std::lock_guard lock(mutex);
                    registrations.push_back({name, login.accountId});
                    registeredOnFirst += onFirst ? 1 : 0;
                }
                Answer<LoginResult> again = client.LoginWithEmail(name + "@example.com", PASSWORD);
                if (!Succeeded(again)) {
                    return;
                }
                std::lock_guard lock(mutex);
                logins.push_back({std::get<LoginResult>(again).sessionTicket, login.accountId});
            }
        });
    }
    // Killed in the middle of the traffic, once it has acknowledged a few registrations.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        {
            std::lock_guard lock(mutex);
            if (registeredOnFirst >= 8 || std::chrono::steady_clock::now() > giveUp) {
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(::kill(first.Pid(), SIGKILL), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    stop = true;
    for (std::thread& player : players) {
        player.join();
    }
    ASSERT_TRUE(first.HasEnded());
    ASSERT_GE(registeredOnFirst, 8) << first.Output();

    // Every registration and every login either server acknowledged holds on the survivor.
    Client survivor(second.Port());
    for (const Registered& registered : registrations) {
        Answer<LoginResult> login =
            survivor.LoginWithEmail(registered.name + "@example.com", PASSWORD);
        ASSERT_TRUE(Succeeded(login)) << registered.name << ": " << Describe(login);
        EXPECT_EQ(std::get<LoginResult>(login).accountId, registered.accountId);
        Answer<LoginResult> device =
            survivor.LoginWithDevice("device-of-" + registered.name, false);
        ASSERT_TRUE(Succeeded(device)) << registered.name << ": " << Describe(device);
        EXPECT_EQ(std::get<LoginResult>(device).accountId, registered.accountId);
    }
    for (std::size_t i = 0; i < logins.size(); ++i) {
        auto linked = survivor.LinkCustomId(logins[i].ticket, "guid-" + std::to_string(i));
        EXPECT_TRUE(Succeeded(linked)) << Describe(linked);
    }
}

} // namespace
} // namespace Tessel::Server::Testing
