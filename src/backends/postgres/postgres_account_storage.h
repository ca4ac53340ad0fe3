// The account rules' storage in a PostgreSQL database, for several servers that serve the same
// accounts: every server's connections see one set of accounts, identifiers, sessions and login
// throttles, and the client ledger beside it. Safe to call from several threads at once, each
// call on a connection of its own.
#pragma once

#include "backends/accounts/account_log.h"
#include "backends/accounts/account_storage.h"
#include "backends/postgres/postgres_client_ledger.h"
#include "backends/postgres/postgres_connection.h"
#include "backends/postgres/postgres_database.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace Tessel::Platform::Postgres {

// The version of the tables this build reads and writes.
inline constexpr int ACCOUNT_SCHEMA_VERSION = 2;

class PostgresAccountStorage final : public Accounts::AccountStorage {
public:
    struct Options {
        Accounts::AccountLog log; // the storage's failures; never a value it stores
        // The identifier key's check (IdentifierKeyCheck): the database keeps the first one it
        // is given and refuses to open with another.
        std::string identifierKeyCheck;
        std::size_t connections = 8; // at most, made as threads need them
        std::chrono::seconds connectTimeout{5};
    };

    struct [[nodiscard]] Opened {
        std::unique_ptr<PostgresAccountStorage> storage; // null when it could not be opened
        // What the servers of the database remember of each client address, on the same
        // connections; null with the storage.
        std::unique_ptr<PostgresClientLedger> clients;
        std::string error; // why not; never the password
    };

    // Connects to the database `url` names and makes or brings its tables up to this build's
    // version, one server at a time. Refuses a database of a newer version, or one whose
    // identifiers were hashed under another key.
    static Opened Open(const std::string& url, Options options);
    ~PostgresAccountStorage() override;

    Accounts::StorageResult CreateAccount(std::string_view accountId, Accounts::IdentityKind kind,
                                          std::string_view identityHash,
                                          std::chrono::seconds createdAt) override;
    Accounts::StorageLookup<Accounts::AccountRecord>
    FindAccount(std::string_view accountId) override;
    Accounts::StorageLookup<Accounts::AccountRecord>
    FindAccountByEmail(std::string_view emailAddress) override;
    Accounts::StorageLookup<Accounts::AccountRecord>
    FindAccountByUserName(std::string_view userName) override;
    Accounts::StorageResult SetCredentials(std::string_view accountId, std::string_view userName,
                                           std::string_view emailAddress,
                                           std::string_view passwordHash) override;
    Accounts::StorageResult SetLoginThrottle(std::string_view accountId, int failedLogins,
                                             std::chrono::seconds nextLoginAllowedAt) override;
    Accounts::StorageLookup<int> CountFailedLogin(std::string_view accountId) override;

    Accounts::StorageLookup<std::string> FindIdentityOwner(Accounts::IdentityKind kind,
                                                           std::string_view identityHash) override;
    Accounts::StorageResult LinkIdentity(Accounts::IdentityKind kind, std::string_view identityHash,
                                         std::string_view accountId,
                                         Accounts::IdentityTaking taking) override;
    Accounts::StorageResult UnlinkIdentity(Accounts::IdentityKind kind,
                                           std::string_view identityHash,
                                           std::string_view accountId) override;

    Accounts::StorageResult AddSession(std::string_view ticketHash, std::string_view accountId,
                                       std::chrono::seconds expiresAt) override;
    Accounts::StorageLookup<Accounts::SessionRecord>
    FindSession(std::string_view ticketHash) override;
    Accounts::StorageLookup<int> CountOpenSessions(std::string_view accountId,
                                                   std::chrono::seconds now) override;
    Accounts::StorageResult RemoveExpiredSessions(std::chrono::seconds now) override;

    std::string Describe() const override;

private:
    explicit PostgresAccountStorage(std::shared_ptr<Database> database);

    // The account the statement `sql` (one of the account selections) finds for `value`.
    Accounts::StorageLookup<Accounts::AccountRecord>
    ReadAccount(std::string_view what, std::string_view sql, std::string_view value);

    std::shared_ptr<Database> database_;
};

} // namespace Tessel::Platform::Postgres
