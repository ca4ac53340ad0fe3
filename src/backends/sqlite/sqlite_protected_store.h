// The store for credentials: each value sealed with the installation's key, in a SQLite file of
// its own beside the player's store. The key name is bound into each seal, so a value moved to
// another key does not open. Nothing read, written or sealed is ever logged.
#pragma once

#include "backends/sqlite/installation_key.h"
#include "backends/sqlite/sqlite_database.h"
#include "backends/sqlite/store_opening.h"
#include "platform/protected_store.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

namespace Tessel::Platform::Sqlite {

class SqliteProtectedStore final : public ProtectedStore {
public:
    struct Options {
        StoreLogSink log = StandardErrorStoreLog();
        // How long a write waits for another process that holds the file before it fails.
        std::chrono::milliseconds busyTimeout{2000};
    };

    // Opens the values in `databaseFile` with the key in `keyFile`, creating either if missing.
    // A key file that other users may read is refused. A damaged database file is moved aside,
    // reported and replaced by an empty one.
    static OpenResult<SqliteProtectedStore> Open(const std::filesystem::path& databaseFile,
                                                 const std::filesystem::path& keyFile,
                                                 Options options);
    static OpenResult<SqliteProtectedStore> Open(const std::filesystem::path& databaseFile,
                                                 const std::filesystem::path& keyFile) {
        return Open(databaseFile, keyFile, Options{});
    }

    std::string GetString(std::string_view key, std::string_view fallback = {}) const override;
    bool HasKey(std::string_view key) const override;
    StoreResult SetString(std::string_view key, std::string_view value) override;
    StoreResult DeleteKey(std::string_view key) override;

private:
    SqliteProtectedStore(std::unique_ptr<Database> database, std::unique_ptr<InstallationKey> key,
                         Statement select, Statement upsert, Statement remove, StoreLogSink log);
    // The opened value under `key`, or nothing when it is absent or does not open.
    std::optional<std::string> Read(std::string_view key) const;
    StoreResult Commit(const Statement& statement);

    std::unique_ptr<Database> database_;
    std::unique_ptr<InstallationKey> key_;
    Statement select_;
    Statement upsert_;
    Statement remove_;
    StoreLogSink log_;
};

} // namespace Tessel::Platform::Sqlite
