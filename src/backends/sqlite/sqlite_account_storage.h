// The account rules' storage in one SQLite file: accounts, their linked identifiers and their
// sessions. Used by the embedded account service, and fit for a server's database as well.
#pragma once

#include "backends/accounts/account_storage.h"
#include "backends/sqlite/sqlite_database.h"
#include "backends/sqlite/store_opening.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>

namespace Tessel::Platform::Sqlite {

class SqliteAccountStorage final : public Accounts::AccountStorage {
public:
    struct Options {
        StoreLogSink log = StandardErrorStoreLog();
        // How long a write waits for another process that holds the file before it fails.
        std::chrono::milliseconds busyTimeout{2000};
    };

    // Opens the storage in `file`, creating it if missing. A file that is not a database or is
    // damaged is moved aside, reported, and replaced by an empty one.
    static OpenResult<SqliteAccountStorage> Open(const std::filesystem::path& file,
                                                 Options options);
    ~SqliteAccountStorage() override;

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
    std::string Describe() const override { return File().string(); }

    const std::filesystem::path& File() const { return database_->File(); }

private:
    struct Statements;

    SqliteAccountStorage(std::unique_ptr<Database> database, std::unique_ptr<Statements> statements,
                         StoreLogSink log);
    // Runs a write; a broken unique key is a Conflict, any other failure is logged.
    Accounts::StorageResult Write(const Statement& statement, std::string_view what);
    // Runs a write that returns the rows it changed; Conflict when it changed none.
    Accounts::StorageResult WriteReturning(const Statement& statement, std::string_view what);
    Accounts::StorageLookup<Accounts::AccountRecord> ReadAccount(const Statement& statement);
    // The first column of the statement's one row as a number.
    Accounts::StorageLookup<int> ReadCount(const Statement& statement, std::string_view what);
    void LogFailure(std::string_view what);

    // One connection and its prepared statements serve every thread, one call at a time.
    std::mutex mutex_;
    std::unique_ptr<Database> database_;
    std::unique_ptr<Statements> statements_;
    StoreLogSink log_;
};

} // namespace Tessel::Platform::Sqlite
