/*
 * Turns libpq calls into values, so that callers work with outcomes and copied strings and never
 * free a libpq object themselves. A thread takes a lease from the pool, runs statements on the
 * connection behind it and reads cells from the QueryResult, which owns the rows until it is
 * destroyed; the end of the lease puts the connection back. The pool's mutex covers only the idle
 * list and the count of connections, never network work. A connection has no lock of its own and
 * relies on being leased to one thread at a time.
 */
#include "backends/postgres/postgres_connection.h"

#include <algorithm>
#include <cstdlib>
#include <libpq-fe.h>
#include <utility>

namespace Tessel::Platform::Postgres {

namespace {

// libpq's messages end in a line break, which a log line must not.
std::string Trimmed(const char* message) {
    // A null message becomes an empty text. Breaks inside the message turn into spaces, so
    // "a\nb\n" comes out as "a b".
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// What an error means to the storage, by its SQLSTATE code.
Outcome OutcomeOfError(const PGresult* result, const PGconn* connection) {
    // The connection is checked before the code, because a statement cut off by a lost connection
    // may carry no SQLSTATE at all and would otherwise count as Failed.
    if (PQstatus(connection) == CONNECTION_BAD) {
        return Outcome::ConnectionLost;
    }
    // The text belongs to the result, so the view below is good only while the result is not
    // cleared. No result or no code gives an empty view, which matches none of the cases and ends
    // as Failed.
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const std::string_view code = state ? state : "";
    if (code == "23505" || code == "23503") { // unique_violation, foreign_key_violation
        return Outcome::Conflict;
    }
    if (code == "40001" || code == "40P01") { // serialization_failure, deadlock_detected
        return Outcome::Retry;
    }
    // Connection exceptions, and the server shutting down under the statement.
    if (code.starts_with("08") || code == "57P01" || code == "57P02" || code == "57P03") {
        return Outcome::ConnectionLost;
    }
    return Outcome::Failed;
}

} // namespace

// Takes ownership of the result, which may be null when there is nothing to hold, as for a
// statement that was never sent.
QueryResult::QueryResult(Outcome outcome, std::string error, pg_result* result)
    : outcome_(outcome), error_(std::move(error)), result_(result) {}

// The source is left with a null result, so that only one of the two objects clears it.
QueryResult::QueryResult(QueryResult&& other) noexcept
    : outcome_(other.outcome_), error_(std::move(other.error_)),
      result_(std::exchange(other.result_, nullptr)) {}

QueryResult& QueryResult::operator=(QueryResult&& other) noexcept {
    // Moving onto itself must change nothing: clearing the result first would lose the rows about
    // to be taken.
    if (this != &other) {
        if (result_) {
            PQclear(result_);
        }
        outcome_ = other.outcome_;
        error_ = std::move(other.error_);
        result_ = std::exchange(other.result_, nullptr);
    }
    return *this;
}

QueryResult::~QueryResult() {
    if (result_) {
        PQclear(result_);
    }
}

// Zero stands both for a statement that returned no rows and for no result at all; the outcome
// tells them apart.
int QueryResult::Rows() const {
    return result_ ? PQntuples(result_) : 0;
}

// This and the cell readers below expect a result with that row and column in it, so check the
// outcome and Rows() first.
bool QueryResult::IsNull(int row, int column) const {
    return PQgetisnull(result_, row, column) != 0;
}

// The length comes from libpq rather than from a search for the end. A database NULL reads as an
// empty string here, so use OptionalText where the difference matters.
std::string QueryResult::Text(int row, int column) const {
    return std::string(PQgetvalue(result_, row, column),
                       static_cast<std::size_t>(PQgetlength(result_, row, column)));
}

std::optional<std::string> QueryResult::OptionalText(int row, int column) const {
    if (IsNull(row, column)) {
        return std::nullopt;
    }
    return Text(row, column);
}

// Results are asked for as text, so the digits are parsed here: "42" gives 42. A NULL or a text
// that starts with no number gives 0, and a number out of range is clamped to the nearest limit.
long long QueryResult::Integer(int row, int column) const {
    return std::strtoll(PQgetvalue(result_, row, column), nullptr, 10);
}

std::unique_ptr<Connection>
Connection::Open(const std::string& url, std::chrono::seconds connectTimeout, std::string& error) {
    // The URL is expanded in the place of dbname; what it says overrides the timeout before it.
    const std::string timeout = std::to_string(connectTimeout.count());
    const char* const keywords[] = {"connect_timeout", "dbname", nullptr};
    const char* const values[] = {timeout.c_str(), url.c_str(), nullptr};
    PGconn* connection = PQconnectdbParams(keywords, values, 1);
    if (connection == nullptr) {
        error = "out of memory for a database connection";
        return nullptr;
    }
    // A failed attempt still leaves an object to free, and the message lives inside it, so the
    // message is copied before PQfinish.
    if (PQstatus(connection) != CONNECTION_OK) {
        error = Trimmed(PQerrorMessage(connection));
        PQfinish(connection);
        return nullptr;
    }
    // Notices ("already exists, skipping" and the like) are the server's remarks, not
    // failures: they would only fill the host's standard error.
    PQsetNoticeProcessor(
        connection, [](void*, const char*) {}, nullptr);
    return std::unique_ptr<Connection>(new Connection(connection));
}

Connection::~Connection() {
    PQfinish(connection_);
}

QueryResult Connection::Run(std::string_view sql,
                            std::initializer_list<std::string_view> parameters) {
    // Values travel apart from the statement's text, so no value can change what it does. A
    // text value cannot hold a NUL byte, which libpq would take for the value's end.
    std::vector<std::string> texts;
    // The views need not end in a NUL byte, as libpq's text parameters must, so each is copied
    // into a string that lives until the statement has run.
    texts.reserve(parameters.size());
    for (std::string_view parameter : parameters) {
        if (parameter.find('\0') != std::string_view::npos) {
            return QueryResult(Outcome::Failed, "a value holds a NUL byte", nullptr);
        }
        texts.emplace_back(parameter);
    }
    std::vector<const char*> values;
    // The pointers are taken once all the strings are in place, since a vector that grew would
    // move them and leave the pointers dangling.
    values.reserve(texts.size());
    for (const std::string& text : texts) {
        values.push_back(text.c_str());
    }
    const std::string statement(sql);
    // With no types given the server infers them from the statement, so an ambiguous parameter
    // needs a cast in the SQL. The last 0 asks for results as text, which Text and Integer rely
    // on. Only a single statement may be passed, not several joined by semicolons.
    PGresult* result = PQexecParams(connection_, statement.c_str(), static_cast<int>(values.size()),
                                    nullptr, values.data(), nullptr, nullptr, 0);
    // libpq returns null when it could not send the statement or ran out of memory; that is
    // handled as an error, with the reason read from the connection.
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        return QueryResult(Outcome::Done, {}, result);
    }
    // Only the primary message: the details of an error may quote the values of a row.
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    return QueryResult(OutcomeOfError(result, connection_),
                       Trimmed(primary ? primary : PQerrorMessage(connection_)), result);
}

// Reads what libpq already knows and sends nothing, so a connection that the server closed while
// idle can still look whole until a statement fails on it.
bool Connection::IsBroken() const {
    return PQstatus(connection_) != CONNECTION_OK;
}

// Opens a new session with the same settings inside the same object, so references to it stay
// valid, but an open transaction or other session state is gone.
bool Connection::Reconnect(std::string& error) {
    PQreset(connection_);
    if (PQstatus(connection_) != CONNECTION_OK) {
        error = Trimmed(PQerrorMessage(connection_));
        return false;
    }
    return true;
}

// A size of 0 is raised to 1, because Take would otherwise wait forever for a connection that may
// never be made.
ConnectionPool::ConnectionPool(std::string url, std::size_t size,
                               std::chrono::seconds connectTimeout)
    : url_(std::move(url)), size_(std::max<std::size_t>(size, 1)), connectTimeout_(connectTimeout) {
}

// Leases point back to the pool, so they must all be gone before it is destroyed.
ConnectionPool::~ConnectionPool() = default;

// The connection counts toward the size: in a pool of 4, adding one leaves three to be opened on
// demand.
void ConnectionPool::Add(std::unique_ptr<Connection> connection) {
    std::lock_guard lock(mutex_);
    ++made_;
    idle_.push_back(std::move(connection));
}

ConnectionPool::Lease ConnectionPool::Take(std::string& error) {
    std::unique_ptr<Connection> connection;
    {
        std::unique_lock lock(mutex_);
        // The condition is tested again after each wake-up, as another thread may have taken the
        // connection or the free place first.
        returned_.wait(lock, [this] { return !idle_.empty() || made_ < size_; });
        if (!idle_.empty()) {
            connection = std::move(idle_.back());
            idle_.pop_back();
        } else {
            // The place is claimed before connecting. With a size of 2 and one made, two threads
            // arriving together cannot both open a connection: the second sees 2 and waits.
            ++made_;
        }
    }
    // Connecting happens outside the lock, so that the other threads' calls go on meanwhile.
    if (!connection) {
        connection = Connection::Open(url_, connectTimeout_, error);
        if (!connection) {
            // The claimed place is given up and one waiting thread woken to try for itself;
            // without this, each failure would shrink the pool for good.
            std::lock_guard lock(mutex_);
            --made_;
            returned_.notify_one();
            return {};
        }
    } else if (connection->IsBroken() && !connection->Reconnect(error)) {
        // It goes back still broken and still counted, so the next thread to take it tries to
        // reconnect.
        Return(std::move(connection));
        return {};
    }
    return Lease(*this, std::move(connection));
}

void ConnectionPool::Return(std::unique_ptr<Connection> connection) {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(connection));
    returned_.notify_one();
}

std::string DescribeDatabase(const std::string& url) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(url.c_str(), &error);
    if (options == nullptr) {
        // The parser's own message is freed unused, since it could quote part of the URL.
        PQfreemem(error);
        return "a PostgreSQL database whose URL cannot be read";
    }
    std::string host = "the default host";
    std::string port;
    std::string database;
    std::string user;
    for (const PQconninfoOption* option = options; option->keyword != nullptr; ++option) {
        // The parser lists each option it knows, and those the URL does not set have a null value.
        if (option->val == nullptr) {
            continue;
        }
        const std::string_view keyword = option->keyword;
        // When both are given, the one later in libpq's list is shown.
        if (keyword == "host" || keyword == "hostaddr") {
            host = option->val;
        } else if (keyword == "port") {
            port = option->val;
        } else if (keyword == "dbname") {
            database = option->val;
        } else if (keyword == "user") {
            user = option->val;
        }
    }
    PQconninfoFree(options);
    // For example, host db1, port 5432, database game and user app give "PostgreSQL database game
    // on db1:5432 as app".
    std::string text = "PostgreSQL database " + (database.empty() ? "(default)" : database) +
                       " on " + host + (port.empty() ? "" : ":" + port);
    if (!user.empty()) {
        text += " as " + user;
    }
    return text;
}

} // namespace Tessel::Platform::Postgres
