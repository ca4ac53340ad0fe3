#include "backends/sqlite/sqlite_database.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace Tessel::Platform::Sqlite {

Statement::Statement(Statement&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(statement_);
        statement_ = std::exchange(other.statement_, nullptr);
    }
    return *this;
}

Statement::~Statement() {
    sqlite3_finalize(statement_);
}

void Statement::BindText(int parameter, std::string_view text) const {
    sqlite3_bind_text64(statement_, parameter, text.data(), text.size(), SQLITE_TRANSIENT,
                        SQLITE_UTF8);
}

void Statement::BindBlob(int parameter, const void* data, std::size_t size) const {
    sqlite3_bind_blob64(statement_, parameter, data, size, SQLITE_TRANSIENT);
}

void Statement::BindInteger(int parameter, std::int64_t value) const {
    sqlite3_bind_int64(statement_, parameter, value);
}

bool Statement::NextRow(int& resultCode) const {
    resultCode = sqlite3_step(statement_);
    return resultCode == SQLITE_ROW;
}

int Statement::Run() const {
    int resultCode = sqlite3_step(statement_);
    if (resultCode == SQLITE_ROW) {
        resultCode = SQLITE_DONE;
    }
    Reset();
    return resultCode;
}

void Statement::Reset() const {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

int Statement::ColumnType(int column) const {
    return sqlite3_column_type(statement_, column);
}

std::int64_t Statement::ColumnInteger(int column) const {
    return sqlite3_column_int64(statement_, column);
}

std::string Statement::ColumnText(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement_, column));
    return text ? std::string(text, size) : std::string();
}

std::string Statement::ColumnBlob(int column) const {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(statement_, column));
    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement_, column));
    return data ? std::string(data, size) : std::string();
}

namespace {

// How one attempt to open the file ended.
enum class Attempt {
    Opened,   // the file is a sound database with the schema in place
    Unusable, // the file is not a database or its content is damaged; it must be set aside
    Failed,   // the file could not be reached (permissions, locks, disk); it is left alone
};

bool IsDamage(int resultCode) {
    const int primary = resultCode & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

struct Connection {
    sqlite3* handle = nullptr;
    ~Connection() { sqlite3_close_v2(handle); }
    sqlite3* Release() { return std::exchange(handle, nullptr); }
};

// Runs a statement without parameters and returns its first column of its first row.
int QueryText(sqlite3* connection, const char* sql, std::string& firstValue) {
    sqlite3_stmt* raw = nullptr;
    int resultCode = sqlite3_prepare_v2(connection, sql, -1, &raw, nullptr);
    Statement statement(raw);
    if (resultCode != SQLITE_OK) {
        return resultCode;
    }
    if (statement.NextRow(resultCode)) {
        firstValue = statement.ColumnText(0);
        while (statement.NextRow(resultCode)) {
        }
    }
    return resultCode == SQLITE_DONE ? SQLITE_OK : resultCode;
}

// Creates the database file, when it is missing, readable and writable by its owner only,
// whatever the process's umask or the folder's default permissions: SQLite would create it
// readable by everyone, and gives its log files the mode of the database. False, with the
// reason, when it cannot.
bool CreatePrivately(const std::filesystem::path& file, std::string& reason) {
    const int descriptor =
        ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        if (errno == EEXIST) {
            return true;
        }
        reason = std::string("cannot create the file: ") + std::strerror(errno);
        return false;
    }
    const bool restricted = ::fchmod(descriptor, 0600) == 0;
    if (!restricted) {
        reason = std::string("cannot make the file private: ") + std::strerror(errno);
    }
    ::close(descriptor);
    return restricted;
}

Attempt TryOpen(const std::filesystem::path& file, std::string_view schema,
                std::chrono::milliseconds busyTimeout, Connection& connection,
                std::string& reason) {
    auto fail = [&](int resultCode) {
        reason = connection.handle ? sqlite3_errmsg(connection.handle) : sqlite3_errstr(resultCode);
        return IsDamage(resultCode) ? Attempt::Unusable : Attempt::Failed;
    };
    if (!CreatePrivately(file, reason)) {
        return Attempt::Failed;
    }
    int resultCode = sqlite3_open_v2(file.c_str(), &connection.handle,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (resultCode != SQLITE_OK) {
        return fail(resultCode);
    }
    sqlite3_extended_result_codes(connection.handle, 1);
    sqlite3_busy_timeout(connection.handle, static_cast<int>(busyTimeout.count()));

    // Write-ahead log with synchronous=FULL: every commit appends its pages to the log and
    // syncs it before the write returns, so an acknowledged write survives a power cut, and a
    // commit cut short is recognised by its checksums and ignored on the next open, so no value
    // is ever half-written. One sync per commit instead of the rollback journal's several keeps
    // a write per player action cheap. Where the file system cannot hold a write-ahead log,
    // SQLite keeps its rollback journal, which synchronous=FULL makes just as durable.
    std::string journalMode;
    resultCode = QueryText(connection.handle, "PRAGMA journal_mode=WAL", journalMode);
    if (resultCode != SQLITE_OK) {
        return fail(resultCode);
    }
    resultCode =
        sqlite3_exec(connection.handle, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (resultCode != SQLITE_OK) {
        return fail(resultCode);
    }
    std::string check;
    resultCode = QueryText(connection.handle, "PRAGMA quick_check", check);
    if (resultCode != SQLITE_OK) {
        return fail(resultCode);
    }
    if (check != "ok") {
        reason = "failed its integrity check: " + check;
        return Attempt::Unusable;
    }
    const std::string schemaText(schema);
    resultCode = sqlite3_exec(connection.handle, schemaText.c_str(), nullptr, nullptr, nullptr);
    if (resultCode != SQLITE_OK) {
        return fail(resultCode);
    }
    return Attempt::Opened;
}

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y%m%d-%H%M%S", &local);
    return text.data();
}

// The files SQLite keeps beside a database; the write-ahead log goes first, so a crash while
// moving never leaves an old log beside a fresh database, where it would be replayed into it.
constexpr std::array<std::string_view, 4> COMPANION_SUFFIXES{"-wal", "-journal", "-shm", ""};

// Renames the file and its companions to a free name beside it stamped with the time; nothing
// is deleted. The new name, or nothing with `error` set.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                               std::string& error) {
    const std::string base = file.string() + ".unusable-" + Timestamp();
    std::filesystem::path target = base;
    std::error_code status;
    for (int counter = 2; std::filesystem::exists(target, status) ||
                          std::filesystem::exists(target.string() + "-wal", status);
         ++counter) {
        target = base + "-" + std::to_string(counter);
    }
    for (std::string_view suffix : COMPANION_SUFFIXES) {
        const std::filesystem::path from = file.string() + std::string(suffix);
        if (!std::filesystem::exists(from, status)) {
            continue;
        }
        std::filesystem::rename(from, target.string() + std::string(suffix), status);
        if (status) {
            error = "cannot move " + from.string() + " aside: " + status.message();
            return std::nullopt;
        }
    }
    return target;
}

} // namespace

Database::Opened Database::Open(const std::filesystem::path& file, std::string_view schema,
                                std::chrono::milliseconds busyTimeout, const StoreLogSink& log) {
    Opened opened;
    std::string reason;
    auto connection = std::make_unique<Connection>();
    Attempt attempt = TryOpen(file, schema, busyTimeout, *connection, reason);
    if (attempt == Attempt::Unusable) {
        connection.reset();
        std::string moveError;
        opened.movedAside = MoveAside(file, moveError);
        if (!opened.movedAside) {
            opened.error = file.string() + " is unusable (" + reason + ") and " + moveError;
            return opened;
        }
        log(StoreLogLevel::Warning, file.string() + " was unusable (" + reason +
                                        "); it was moved to " + opened.movedAside->string() +
                                        " and a fresh store was created");
        connection = std::make_unique<Connection>();
        attempt = TryOpen(file, schema, busyTimeout, *connection, reason);
    }
    if (attempt != Attempt::Opened) {
        opened.error = "cannot open " + file.string() + ": " + reason;
        return opened;
    }
    opened.database = std::unique_ptr<Database>(new Database(file, connection->Release()));
    return opened;
}

Database::Database(std::filesystem::path file, sqlite3* connection)
    : file_(std::move(file)), connection_(connection) {}

Database::~Database() {
    sqlite3_close_v2(connection_);
}

Statement Database::Prepare(std::string_view sql, std::string& error) const {
    sqlite3_stmt* statement = nullptr;
    const int resultCode = sqlite3_prepare_v3(connection_, sql.data(), static_cast<int>(sql.size()),
                                              SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (resultCode != SQLITE_OK) {
        error = sqlite3_errmsg(connection_);
        sqlite3_finalize(statement);
        return Statement();
    }
    return Statement(statement);
}

std::string Database::LastError() const {
    return sqlite3_errmsg(connection_);
}

void Database::EndFailedTransaction() const {
    if (sqlite3_get_autocommit(connection_) == 0) {
        sqlite3_exec(connection_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

} // namespace Tessel::Platform::Sqlite
