// The player's key-value store in one SQLite file: the embedded default, needing no server.
// Every write, or group of writes, is one transaction, committed and synced before it returns;
// reads come from a cache that only a committed transaction changes.
#pragma once

#include "backends/sqlite/sqlite_database.h"
#include "backends/sqlite/store_opening.h"
#include "platform/key_value_store.h"
#include "platform/stored_values.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace Tessel::Platform::Sqlite {

class SqliteKeyValueStore final : public KeyValueStore {
public:
    struct Options {
        StoreLogSink log = StandardErrorStoreLog();
        // How long a write waits for another process that holds the file before it fails.
        std::chrono::milliseconds busyTimeout{2000};
    };

    // Opens the store in `file`, creating it if missing. A file that is not a store or is
    // damaged is moved aside, reported in the result and the log, and replaced by an empty one.
    static OpenResult<SqliteKeyValueStore> Open(const std::filesystem::path& file, Options options);
    static OpenResult<SqliteKeyValueStore> Open(const std::filesystem::path& file) {
        return Open(file, Options{});
    }

    int GetInt(std::string_view key, int fallback = 0) const override;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const override;
    bool HasKey(std::string_view key) const override;

    StoreResult Apply(std::span<const StoreWrite> writes) override;
    // Fails when a write failed since the previous Save.
    StoreResult Save() override;

    const std::filesystem::path& File() const { return database_->File(); }

private:
    struct Statements {
        Statement upsert;
        Statement remove;
        Statement begin;
        Statement commit;
    };

    SqliteKeyValueStore(std::unique_ptr<Database> database, Statements statements,
                        StoreLogSink log);
    void LoadCache(const Statement& selectAll);
    // Ends a failed write: rolls back what it did, logs why, leaves the cache alone.
    StoreResult Fail(std::string_view key);

    std::unique_ptr<Database> database_;
    Statement upsert_;
    Statement remove_;
    Statement begin_;
    Statement commit_;
    StoreLogSink log_;
    StoredValues cache_; // mirrors the committed rows
    bool failedSinceSave_ = false;
};

} // namespace Tessel::Platform::Sqlite
