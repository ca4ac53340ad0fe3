// The client ledger of one process: a map from client to its records, guarded by a lock, from
// which clients with nothing left to remember are swept now and then.
#pragma once

#include "backends/accounts/client_ledger.h"

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Tessel::Platform::Accounts {

class InMemoryClientLedger final : public ClientLedger {
public:
    StorageLookup<ClientLoginState> LoginState(ClientAddress client,
                                               std::chrono::seconds now) override;
    StorageLookup<ClientLoginState> CountFailedLogin(ClientAddress client, std::chrono::seconds now,
                                                     const LoginThrottle& throttle) override;
    StorageResult ForgetFailedLogins(ClientAddress client) override;
    StorageResult TakeAccountCreation(ClientAddress client, std::chrono::seconds now, int most,
                                      std::chrono::seconds window) override;
    StorageResult TakeSession(ClientAddress client, std::chrono::seconds now,
                              std::chrono::seconds expiresAt, int most) override;

    // The clients remembered; for tests of the sweep.
    std::size_t ClientCount() const;

private:
    struct Record {
        ClientLoginState login;
        std::chrono::seconds forgetFailuresAt{0};
        std::deque<std::chrono::seconds> creations; // when, oldest first
        std::deque<std::chrono::seconds> sessions;  // when each expires, soonest first
    };

    // Drops what no longer counts at `now`.
    static void Expire(Record& record, std::chrono::seconds now,
                       std::chrono::seconds creationWindow);
    static bool IsEmpty(const Record& record);
    Record& Find(ClientAddress client, std::chrono::seconds now);

    mutable std::mutex mutex_;
    std::unordered_map<std::string, Record> records_;
    std::chrono::seconds creationWindow_{0}; // the last window asked for
    std::size_t callsSinceSweep_ = 0;
};

} // namespace Tessel::Platform::Accounts
