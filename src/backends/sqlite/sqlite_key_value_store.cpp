/*
 * Stores integers and texts by key in a SQLite table and answers reads from an in-memory copy of
 * it. Open prepares the statements, builds the store and fills the copy once; after that, Apply
 * takes each batch to the table first and to the copy second. A failed write goes through Fail,
 * which raises a flag that the next Save reports and clears. Rows that another process changes
 * after opening are not seen by reads.
 */
#include "backends/sqlite/sqlite_key_value_store.h"

#include <limits>
#include <sqlite3.h>
#include <utility>

namespace Tessel::Platform::Sqlite {

namespace {

// The value column declares no type, so SQLite keeps each value as the integer or text it was
// given and reports which one it holds.
constexpr std::string_view SCHEMA = "CREATE TABLE IF NOT EXISTS entries ("
                                    "key TEXT PRIMARY KEY NOT NULL, value NOT NULL)";
constexpr std::string_view UPSERT_SQL = "INSERT INTO entries (key, value) VALUES (?1, ?2) "
                                        "ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr std::string_view DELETE_SQL = "DELETE FROM entries WHERE key = ?1";
constexpr std::string_view SELECT_ALL_SQL = "SELECT key, value FROM entries";
constexpr std::string_view BEGIN_SQL = "BEGIN IMMEDIATE";
constexpr std::string_view COMMIT_SQL = "COMMIT";

} // namespace

OpenResult<SqliteKeyValueStore> SqliteKeyValueStore::Open(const std::filesystem::path& file,
                                                          Options options) {
    if (!options.log) {
        options.log = StandardErrorStoreLog();
    }
    OpenResult<SqliteKeyValueStore> result;
    Database::Opened opened = Database::Open(file, SCHEMA, options.busyTimeout, options.log);
    // Passed on before the check for failure, so the caller learns of a moved file even when no
    // store comes back.
    result.movedAside = std::move(opened.movedAside);
    if (!opened.database) {
        result.error = std::move(opened.error);
        return result;
    }
    std::string error;
    Statement upsert = opened.database->Prepare(UPSERT_SQL, error);
    Statement remove = opened.database->Prepare(DELETE_SQL, error);
    Statement selectAll = opened.database->Prepare(SELECT_ALL_SQL, error);
    Statement begin = opened.database->Prepare(BEGIN_SQL, error);
    Statement commit = opened.database->Prepare(COMMIT_SQL, error);
    if (!upsert || !remove || !selectAll || !begin || !commit) {
        result.error = file.string() + " does not hold a key-value store: " + error;
        return result;
    }
    result.store = std::unique_ptr<SqliteKeyValueStore>(new SqliteKeyValueStore(
        std::move(opened.database),
        {std::move(upsert), std::move(remove), std::move(begin), std::move(commit)}, options.log));
    result.store->LoadCache(selectAll);
    return result;
}

SqliteKeyValueStore::SqliteKeyValueStore(std::unique_ptr<Database> database, Statements statements,
                                         StoreLogSink log)
    : database_(std::move(database)), upsert_(std::move(statements.upsert)),
      remove_(std::move(statements.remove)), begin_(std::move(statements.begin)),
      commit_(std::move(statements.commit)), log_(std::move(log)) {}

void SqliteKeyValueStore::LoadCache(const Statement& selectAll) {
    int resultCode = SQLITE_OK;
    while (selectAll.NextRow(resultCode)) {
        std::string key = selectAll.ColumnText(0);
        // The type is asked for before the value, because SQLite leaves a column's reported type
        // undefined once a read has converted it.
        const int type = selectAll.ColumnType(1);
        const std::int64_t integer = type == SQLITE_INTEGER ? selectAll.ColumnInteger(1) : 0;
        if (type == SQLITE_TEXT) {
            cache_.Set(key, selectAll.ColumnText(1));
        } else if (type == SQLITE_INTEGER && integer >= std::numeric_limits<int>::min() &&
                   integer <= std::numeric_limits<int>::max()) {
            // The 64-bit column is narrowed only after the range check: 2147483647 is cached,
            // while 2147483648 falls to the warning and its key stays out of the cache, though the
            // row stays in the file.
            cache_.Set(key, static_cast<int>(integer));
        } else {
            log_(StoreLogLevel::Warning, "ignored the value of \"" + key + "\" in " +
                                             File().string() + ": not an integer or a text");
        }
    }
    // NextRow returns false at the end of the rows and on an error alike; only the code tells them
    // apart. The rows read before an error stay cached and the store still opens.
    if (resultCode != SQLITE_DONE) {
        log_(StoreLogLevel::Error,
             "could not read every value of " + File().string() + ": " + database_->LastError());
    }
    selectAll.Reset();
}

int SqliteKeyValueStore::GetInt(std::string_view key, int fallback) const {
    return cache_.GetInt(key, fallback);
}

std::string SqliteKeyValueStore::GetString(std::string_view key, std::string_view fallback) const {
    return cache_.GetString(key, fallback);
}

bool SqliteKeyValueStore::HasKey(std::string_view key) const {
    return cache_.Has(key);
}

StoreResult SqliteKeyValueStore::Apply(std::span<const StoreWrite> writes) {
    if (writes.empty()) {
        return StoreResult::Written;
    }
    // One write commits on its own; several are one transaction, taken with the write lock at
    // once so that no other process can come between them.
    const bool grouped = writes.size() > 1;
    if (grouped && begin_.Run() != SQLITE_DONE) {
        return Fail(writes.front().key);
    }
    for (const StoreWrite& write : writes) {
        // The upsert serves integers and texts alike, and both branches below bind parameter 2
        // anew, so no value is carried over from the previous write. A delete has only parameter
        // 1.
        const Statement& statement = write.kind == StoreWrite::Kind::Delete ? remove_ : upsert_;
        statement.BindText(1, write.key);
        if (write.kind == StoreWrite::Kind::SetInt) {
            statement.BindInteger(2, write.integer);
        } else if (write.kind == StoreWrite::Kind::SetString) {
            statement.BindText(2, write.text);
        }
        if (statement.Run() != SQLITE_DONE) {
            // Leaving here skips the commit, so in a group of three whose second write fails, the
            // first is rolled back too and the third is not tried.
            return Fail(write.key);
        }
    }
    if (grouped && commit_.Run() != SQLITE_DONE) {
        return Fail(writes.back().key);
    }
    // The cache mirrors the rows only once they are committed.
    for (const StoreWrite& write : writes) {
        // Replayed in the order given, so a key written twice ends as it does in the table: SetInt
        // 1 and then Delete leaves it erased in both.
        switch (write.kind) {
        case StoreWrite::Kind::SetInt:
            cache_.Set(write.key, write.integer);
            break;
        case StoreWrite::Kind::SetString:
            cache_.Set(write.key, write.text);
            break;
        case StoreWrite::Kind::Delete:
            cache_.Erase(write.key);
            break;
        }
    }
    return StoreResult::Written;
}

StoreResult SqliteKeyValueStore::Save() {
    // The flag is read and cleared in one step: after a failed Apply the first Save returns Failed
    // and a second one Written. Nothing is written here, since Apply has already committed.
    return std::exchange(failedSinceSave_, false) ? StoreResult::Failed : StoreResult::Written;
}

// Outside an explicit transaction each statement commits on its own, and with the database's
// synchronous setting the commit is on disk when the step returns. A failure rolls back whatever
// of the transaction was done, so nothing of it is committed later.
StoreResult SqliteKeyValueStore::Fail(std::string_view key) {
    // Taken first, because the rollback runs on the same connection and may replace its last
    // error.
    const std::string reason = database_->LastError();
    database_->EndFailedTransaction();
    failedSinceSave_ = true;
    log_(StoreLogLevel::Error,
         "could not store \"" + std::string(key) + "\" in " + File().string() + ": " + reason);
    return StoreResult::Failed;
}

} // namespace Tessel::Platform::Sqlite
