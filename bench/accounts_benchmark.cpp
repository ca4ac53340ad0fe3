// Logins per second against the account server run in this process on a loopback port, each
// login a whole exchange from the game's remote account service, beside the time of one bare
// argon2id password verification, which bounds what the server can do.
#include "apps/tessel-server/account_server_rig.h"
#include "backends/accounts/account_secrets.h"

#include <benchmark/benchmark.h>
#include <sodium.h>

namespace {

using namespace Tessel;

constexpr const char* PASSWORD = "correct horse battery";

void BM_ServerLoginsWithEmail(benchmark::State& state) {
    Server::Testing::AccountServerRig rig;
    auto created = Platform::RemoteAccounts::RemoteAccountService::Create(rig.Address());
    if (!created.service) {
        state.SkipWithError(created.error.c_str());
        return;
    }
    Platform::RemoteAccounts::RemoteAccountService& service = *created.service;
    using Platform::AccountService;

    Platform::LoginWithDeviceIdRequest device;
    device.titleId = "tessel";
    device.deviceId = "bench-device";
    const auto guest = Server::Testing::Await(service, &AccountService::LoginWithDeviceId, device);
    const auto* account = guest ? std::get_if<Platform::LoginResult>(&*guest) : nullptr;
    if (account == nullptr) {
        state.SkipWithError("the guest login failed");
        return;
    }
    Server::Testing::Await(service, &AccountService::AddUsernamePassword,
                           Platform::AddUsernamePasswordRequest{account->sessionTicket,
                                                                account->accountId,
                                                                "bench@example.org", PASSWORD});

    const Platform::LoginWithEmailAddressRequest login{"tessel", "bench@example.org", PASSWORD, {}};
    for (auto _ : state) {
        const auto answer =
            Server::Testing::Await(service, &AccountService::LoginWithEmailAddress, login);
        if (!answer || !std::holds_alternative<Platform::LoginResult>(*answer)) {
            state.SkipWithError("a login was refused");
            return;
        }
    }
    state.counters["logins"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ServerLoginsWithEmail)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VerifyPasswordArgon2id(benchmark::State& state) {
    if (sodium_init() < 0) {
        state.SkipWithError("the cryptographic library could not start");
        return;
    }
    const std::optional<std::string> hash = Platform::Accounts::HashPassword(PASSWORD);
    if (!hash) {
        state.SkipWithError("the password could not be hashed");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(Platform::Accounts::VerifyPassword(*hash, PASSWORD));
    }
    state.counters["verifications"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VerifyPasswordArgon2id)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
