// The account storage's way to PostgreSQL over libpq: one connection that runs statements with
// their values passed apart from the SQL text, and a small pool of them that the threads of a
// host share. Failures are values; a lost connection is made again on its next use.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct pg_conn;
struct pg_result;

namespace Tessel::Platform::Postgres {

// What became of a statement, as the storage must tell it apart.
enum class Outcome {
    Done,           // it ran; its rows, if any, are there
    Conflict,       // a unique key or a reference would break; nothing was changed
    Retry,          // the database gave up on the transaction (serialization, deadlock): again
    ConnectionLost, // the connection broke; whether a change was kept is unknown
    Failed,         // any other error
};

// The rows of a statement that ran, or why it did not.
class QueryResult {
public:
    QueryResult(Outcome outcome, std::string error, pg_result* result);
    QueryResult(QueryResult&& other) noexcept;
    QueryResult& operator=(QueryResult&& other) noexcept;
    QueryResult(const QueryResult&) = delete;
    ~QueryResult();

    Outcome GetOutcome() const { return outcome_; }
    const std::string& Error() const { return error_; }
    int Rows() const;
    bool IsNull(int row, int column) const;
    std::string Text(int row, int column) const;
    std::optional<std::string> OptionalText(int row, int column) const;
    long long Integer(int row, int column) const;

private:
    Outcome outcome_;
    std::string error_;
    pg_result* result_;
};

class Connection {
public:
    // Connects to the database `url` names (a postgresql:// URL, or any connection string
    // libpq reads); null with the reason when it cannot. A URL without a connect_timeout waits
    // `connectTimeout` at most.
    static std::unique_ptr<Connection>
    Open(const std::string& url, std::chrono::seconds connectTimeout, std::string& error);
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    // Runs one statement, its $1, $2, ... taken from `parameters` as text.
    QueryResult Run(std::string_view sql, std::initializer_list<std::string_view> parameters = {});
    // Whether the connection is known to be broken.
    bool IsBroken() const;
    // Connects again; false with the reason when the database cannot be reached.
    bool Reconnect(std::string& error);

private:
    explicit Connection(pg_conn* connection) : connection_(connection) {}

    pg_conn* connection_;
};

// Up to a number of connections to one database, made when first needed and handed to one
// thread at a time.
class ConnectionPool {
public:
    class Lease;

    ConnectionPool(std::string url, std::size_t size, std::chrono::seconds connectTimeout);
    ~ConnectionPool();

    // Gives the pool a connection made before it, such as the one that prepared the database.
    void Add(std::unique_ptr<Connection> connection);
    // A working connection for one call, waiting while every one is in use; an empty lease
    // with the reason when the database cannot be reached.
    Lease Take(std::string& error);

private:
    void Return(std::unique_ptr<Connection> connection);

    const std::string url_;
    const std::size_t size_;
    const std::chrono::seconds connectTimeout_;
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<Connection>> idle_; // guarded by mutex_
    std::size_t made_ = 0;                          // guarded by mutex_; idle and leased
};

// A connection taken from the pool, given back when the lease goes away.
class ConnectionPool::Lease {
public:
    Lease() = default;
    Lease(ConnectionPool& pool, std::unique_ptr<Connection> connection)
        : pool_(&pool), connection_(std::move(connection)) {}
    Lease(Lease&& other) noexcept = default;
    Lease& operator=(Lease&&) = delete;
    ~Lease() {
        if (pool_ && connection_) {
            pool_->Return(std::move(connection_));
        }
    }

    explicit operator bool() const { return connection_ != nullptr; }
    Connection& operator*() const { return *connection_; }
    Connection* operator->() const { return connection_.get(); }

private:
    ConnectionPool* pool_ = nullptr;
    std::unique_ptr<Connection> connection_;
};

// The database a URL names, for logs: host, port, database and user, never the password. A
// URL that libpq cannot read is described as such, without repeating it.
std::string DescribeDatabase(const std::string& url);

} // namespace Tessel::Platform::Postgres
