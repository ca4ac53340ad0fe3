// What the servers of one PostgreSQL database remember of each client address: its wrong
// passwords, the accounts it made and the sessions it holds, so that a client is throttled and
// capped by all of them together, wherever its requests land. Safe to call from several threads.
#pragma once

#include "backends/accounts/client_ledger.h"
#include "backends/postgres/postgres_database.h"

#include <atomic>
#include <chrono>
#include <memory>

namespace Tessel::Platform::Postgres {

class PostgresClientLedger final : public Accounts::ClientLedger {
public:
    // Over the tables the account storage made in `database`.
    explicit PostgresClientLedger(std::shared_ptr<Database> database);

    Accounts::StorageLookup<Accounts::ClientLoginState>
    LoginState(Accounts::ClientAddress client, std::chrono::seconds now) override;
    Accounts::StorageLookup<Accounts::ClientLoginState>
    CountFailedLogin(Accounts::ClientAddress client, std::chrono::seconds now,
                     const Accounts::LoginThrottle& throttle) override;
    Accounts::StorageResult ForgetFailedLogins(Accounts::ClientAddress client) override;
    Accounts::StorageResult TakeAccountCreation(Accounts::ClientAddress client,
                                                std::chrono::seconds now, int most,
                                                std::chrono::seconds window) override;
    Accounts::StorageResult TakeSession(Accounts::ClientAddress client, std::chrono::seconds now,
                                        std::chrono::seconds expiresAt, int most) override;

private:
    // Now and then forgets the clients with nothing left to remember, so that addresses seen
    // once do not pile up.
    void SweepNowAndThen(std::chrono::seconds now);

    std::shared_ptr<Database> database_;
    std::atomic<long long> creationWindow_{0}; // seconds; the last window asked for
    std::atomic<unsigned> callsSinceSweep_{0};
};

} // namespace Tessel::Platform::Postgres
