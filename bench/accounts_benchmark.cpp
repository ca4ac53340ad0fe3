// Logins per second against the account server run in this process on a loopback port, each
// login a whole exchange over HTTP, beside the bare argon2id password verification they are made
// of: one client after another, and many clients at once with a guest logging in beside them.
#include "apps/tessel-server/account_server_rig.h"
#include "backends/accounts/account_secrets.h"
#include "backends/remote_accounts/account_http_client.h"
#include "backends/remote_accounts/account_wire.h"
#include "password_processes.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <sodium.h>
#include <thread>
#include <vector>

namespace {

using namespace Tessel;
using Clock = std::chrono::steady_clock;
namespace Wire = Platform::RemoteAccounts;

constexpr const char* PASSWORD = "correct horse battery";
constexpr const char* EMAIL = "bench@example.org";
constexpr int CONCURRENT_CLIENTS = 16;
constexpr auto LOAD_DURATION = std::chrono::seconds(5);
constexpr auto GUEST_INTERVAL = std::chrono::milliseconds(20);

// Every login of a benchmark comes from the loopback address and opens a session on one
// account, so the caps that would stop that are lifted.
Platform::Accounts::AccountSettings Uncapped() {
    Platform::Accounts::AccountSettings settings;
    settings.mostSessionsPerClient = 1'000'000'000;
    settings.mostSessionsPerAccount = 1'000'000'000;
    settings.mostCreationsPerClient = 1'000'000'000;
    settings.clientThrottle.freeFailures = 1'000'000'000;
    settings.throttle.freeFailures = 1'000'000'000;
    return settings;
}

// Password helpers as tessel-server starts them, one per core; nothing when they cannot start.
std::unique_ptr<Server::PasswordProcesses> StartHelpers() {
    std::string error;
    return Server::PasswordProcesses::Start(
        Server::PasswordWorkerCount(Server::AccountServerSettings{}), error);
}

std::unique_ptr<Wire::AccountHttpClient> Connect(const Server::Testing::AccountServerRig& rig) {
    auto created = Wire::AccountHttpClient::Create(rig.Address());
    return std::move(created.client);
}

// Posts one request; its HTTP status, or 0 when the exchange failed.
unsigned Post(Wire::AccountHttpClient& client, std::string_view path, std::string_view body) {
    auto answer = client.Post(path, body);
    const auto* received = std::get_if<Wire::HttpAnswer>(&answer);
    return received ? received->status : 0;
}

// Gives the rig's accounts the benchmark's address and password, as registration does.
bool Register(Server::Testing::AccountServerRig& rig) {
    auto client = Connect(rig);
    if (!client) {
        return false;
    }
    auto guest = client->Post(Wire::LOGIN_WITH_DEVICE_ID_PATH,
                              Wire::EncodeRequest(Platform::LoginWithDeviceIdRequest{
                                  "tessel", "bench-device", "Pixel", "Android 14", true, {}}));
    const auto* answer = std::get_if<Wire::HttpAnswer>(&guest);
    if (!answer) {
        return false;
    }
    const auto decoded = Wire::DecodeAnswer<Platform::LoginResult>(answer->body);
    if (!decoded || !std::holds_alternative<Platform::LoginResult>(*decoded)) {
        return false;
    }
    const auto& login = std::get<Platform::LoginResult>(*decoded);
    return Post(*client, Wire::ADD_USERNAME_PASSWORD_PATH,
                Wire::EncodeRequest(Platform::AddUsernamePasswordRequest{
                    login.sessionTicket, login.accountId, EMAIL, PASSWORD})) == 200;
}

std::string EmailLogin(const char* email, const char* password) {
    return Wire::EncodeRequest(
        Platform::LoginWithEmailAddressRequest{"tessel", email, password, {}});
}

// One client after another: e-mail logins with the right password, a wrong one, and an address
// without an account, each answered before the next is sent. The last two must take as long.
void BM_ServerLoginsWithEmail(benchmark::State& state, const char* email, const char* password,
                              unsigned expectedStatus) {
    const auto helpers = StartHelpers();
    if (!helpers) {
        state.SkipWithError("the password helpers could not start");
        return;
    }
    Server::Testing::AccountServerRig rig({}, Uncapped(), helpers.get());
    auto client = Connect(rig);
    if (!client || !Register(rig)) {
        state.SkipWithError("the benchmark's account could not be registered");
        return;
    }
    const std::string body = EmailLogin(email, password);
    for (auto _ : state) {
        if (Post(*client, Wire::LOGIN_WITH_EMAIL_PATH, body) != expectedStatus) {
            state.SkipWithError("a login was not answered as expected");
            return;
        }
    }
    state.counters["logins"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_ServerLoginsWithEmail, RightPassword, EMAIL, PASSWORD, 200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ServerLoginsWithEmail, WrongPassword, EMAIL, "not the password", 403)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ServerLoginsWithEmail, UnknownAddress, "nobody@example.org", PASSWORD, 403)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Bare argon2id verifications on `threads` threads for `duration`; how many were done.
long BareVerifications(int threads, Clock::duration duration) {
    const std::optional<std::string> hash = Platform::Accounts::HashPassword(PASSWORD);
    if (!hash) {
        return 0;
    }
    std::atomic<long> done{0};
    const auto until = Clock::now() + duration;
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i) {
        workers.emplace_back([&] {
            while (Clock::now() < until) {
                benchmark::DoNotOptimize(Platform::Accounts::VerifyPassword(*hash, PASSWORD));
                ++done;
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    return done.load();
}

// Sixteen clients log in by e-mail as fast as they are answered while a guest logs in by device
// every 20 ms beside them; then bare argon2id verifications run on as many threads for as long.
// Reports both rates, their ratio and the guest's answer times.
void BM_ServerLoginsUnderLoad(benchmark::State& state) {
    if (sodium_init() < 0) {
        state.SkipWithError("the cryptographic library could not start");
        return;
    }
    const auto helpers = StartHelpers();
    if (!helpers) {
        state.SkipWithError("the password helpers could not start");
        return;
    }
    for (auto _ : state) {
        Server::Testing::AccountServerRig rig({}, Uncapped(), helpers.get());
        if (!Register(rig)) {
            state.SkipWithError("the benchmark's account could not be registered");
            return;
        }
        const std::string login = EmailLogin(EMAIL, PASSWORD);
        const std::string guest = Wire::EncodeRequest(Platform::LoginWithDeviceIdRequest{
            "tessel", "bench-device", "Pixel", "Android 14", true, {}});
        std::atomic<long> logins{0};
        std::atomic<long> failures{0};
        const auto started = Clock::now();
        const auto until = started + LOAD_DURATION;
        std::vector<std::thread> clients;
        for (int i = 0; i < CONCURRENT_CLIENTS; ++i) {
            clients.emplace_back([&] {
                auto client = Connect(rig);
                while (client && Clock::now() < until) {
                    ++(Post(*client, Wire::LOGIN_WITH_EMAIL_PATH, login) == 200 ? logins
                                                                                : failures);
                }
            });
        }
        std::vector<double> guestTimes; // milliseconds
        auto guestClient = Connect(rig);
        while (guestClient && Clock::now() < until) {
            const auto sent = Clock::now();
            if (Post(*guestClient, Wire::LOGIN_WITH_DEVICE_ID_PATH, guest) != 200) {
                ++failures;
            }
            guestTimes.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
            std::this_thread::sleep_until(sent + GUEST_INTERVAL);
        }
        for (std::thread& client : clients) {
            client.join();
        }
        const double loadSeconds = std::chrono::duration<double>(Clock::now() - started).count();
        const long bare = BareVerifications(CONCURRENT_CLIENTS, LOAD_DURATION);
        const double loginRate = static_cast<double>(logins.load()) / loadSeconds;
        const double bareRate =
            static_cast<double>(bare) / std::chrono::duration<double>(LOAD_DURATION).count();
        std::sort(guestTimes.begin(), guestTimes.end());
        const auto percentile = [&guestTimes](double share) {
            if (guestTimes.empty()) {
                return 0.0;
            }
            const auto index =
                static_cast<std::size_t>(share * static_cast<double>(guestTimes.size() - 1));
            return guestTimes[index];
        };
        state.counters["logins_per_s"] = loginRate;
        state.counters["bare_argon2id_per_s"] = bareRate;
        state.counters["ratio"] = bareRate > 0 ? loginRate / bareRate : 0.0;
        state.counters["guest_p50_ms"] = percentile(0.50);
        state.counters["guest_p99_ms"] = percentile(0.99);
        state.counters["guest_max_ms"] = guestTimes.empty() ? 0.0 : guestTimes.back();
        state.counters["refused"] = static_cast<double>(failures.load());
        // The same guest logins as the server timed them, from reading the request to writing
        // the answer: what the client waited beyond that was its own and the system's.
        std::vector<double> served;
        constexpr std::string_view GUEST_LINE = "login-with-device-id 200 ";
        for (const std::string& line : rig.LogLines()) {
            if (const std::size_t at = line.find(GUEST_LINE); at != std::string::npos) {
                served.push_back(std::stod(line.substr(at + GUEST_LINE.size())));
            }
        }
        std::sort(served.begin(), served.end());
        state.counters["guest_served_p99_ms"] =
            served.empty()
                ? 0.0
                : served[static_cast<std::size_t>(0.99 * static_cast<double>(served.size() - 1))];
    }
}
BENCHMARK(BM_ServerLoginsUnderLoad)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_VerifyPasswordArgon2id(benchmark::State& state) {
    // sodium_init returns 1 when the library is already initialised, so only a negative result is
    // a failure.
    if (sodium_init() < 0) {
        state.SkipWithError("the cryptographic library could not start");
        return;
    }
    // Hashed once, before the loop, so that the iterations time verification alone.
    const std::optional<std::string> hash = Platform::Accounts::HashPassword(PASSWORD);
    if (!hash) {
        state.SkipWithError("the password could not be hashed");
        return;
    }
    for (auto _ : state) {
        // Keeps the compiler from discarding a verification whose result is otherwise unused.
        benchmark::DoNotOptimize(Platform::Accounts::VerifyPassword(*hash, PASSWORD));
    }
    state.counters["verifications"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VerifyPasswordArgon2id)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
