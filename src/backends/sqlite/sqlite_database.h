// One SQLite database file opened for a store: durable commits, an integrity check on open, and
// an unusable file moved aside rather than lost. Shared by the stores of this folder.
#pragma once

#include "backends/sqlite/store_opening.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace Tessel::Platform::Sqlite {

// A statement prepared once and run many times with bound parameters; SQL text is never built
// from values. Run resets it, so a statement is always ready for its next use.
class Statement {
public:
    Statement() = default;
    explicit Statement(sqlite3_stmt* statement) : statement_(statement) {}
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    ~Statement();

    explicit operator bool() const { return statement_ != nullptr; }

    // Parameters are numbered from 1.
    void BindText(int parameter, std::string_view text) const;
    void BindBlob(int parameter, const void* data, std::size_t size) const;
    void BindInteger(int parameter, std::int64_t value) const;

    // Advances to the next row; true while there is one. `resultCode` receives the SQLite code.
    bool NextRow(int& resultCode) const;
    // Runs a statement that returns no rows and resets it; the SQLite code.
    int Run() const;
    void Reset() const;

    // Columns are numbered from 0 and valid while the row is current.
    int ColumnType(int column) const;
    std::int64_t ColumnInteger(int column) const;
    std::string ColumnText(int column) const;
    std::string ColumnBlob(int column) const;

private:
    sqlite3_stmt* statement_ = nullptr;
};

class Database {
public:
    struct Opened {
        std::unique_ptr<Database> database; // null when the file could not be opened
        std::string error;
        std::optional<std::filesystem::path> movedAside;
    };

    // Opens or creates `file` and runs `schema` on it. A file that is not a database or fails
    // its check is moved aside and reported, and a fresh one takes its place.
    static Opened Open(const std::filesystem::path& file, std::string_view schema,
                       std::chrono::milliseconds busyTimeout, const StoreLogSink& log);

    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    const std::filesystem::path& File() const { return file_; }
    // Prepares `sql`; an empty statement when it fails, with the reason in `error`.
    Statement Prepare(std::string_view sql, std::string& error) const;
    // The reason SQLite gives for the last failure on this connection.
    std::string LastError() const;
    // Rolls back a transaction SQLite left open after a failed statement, so the next write
    // starts clean and nothing of the failed one is committed later.
    void EndFailedTransaction() const;

private:
    Database(std::filesystem::path file, sqlite3* connection);

    std::filesystem::path file_;
    sqlite3* connection_;
};

} // namespace Tessel::Platform::Sqlite
