/*
 * Runs a caller's statements on a leased connection and decides from their Outcome whether to
 * commit, roll back, repeat or give up. The caller's function reports through the small helpers at
 * the end, which turn a QueryResult into an Outcome and keep its error text; InTransaction and
 * Read then reduce that to a storage result or a bool. Because either may call the function more
 * than once, it must start afresh each time and not build on what an earlier run left in its
 * captured variables.
 */
#include "backends/postgres/postgres_database.h"

#include <utility>

namespace Tessel::Platform::Postgres {

using Accounts::StorageResult;

namespace {

// How often a transaction the database gave up on for another's sake is run again.
constexpr int TRANSACTION_ATTEMPTS = 4;

} // namespace

Database::Database(std::unique_ptr<ConnectionPool> pool, std::string description,
                   Accounts::AccountLog log)
    : pool_(std::move(pool)), description_(std::move(description)), log_(std::move(log)) {}

// A conflict is returned without a log line, as an answer for the caller to act on; the other
// failures are logged here, so callers need not log them again.
StorageResult Database::InTransaction(std::string_view what, const Work& work) {
    std::string error;
    for (int attempt = 0; attempt < TRANSACTION_ATTEMPTS; ++attempt) {
        // The lease lives for one attempt, so the connection is back in the pool before the next
        // attempt takes one, possibly a different one.
        ConnectionPool::Lease connection = pool_->Take(error);
        if (!connection) {
            LogFailure(what, "the database cannot be reached: " + error);
            return StorageResult::Failed;
        }
        // A connection that went quiet may have been lost meanwhile; nothing has been sent
        // yet, so it is made again and the transaction begun once more.
        QueryResult begun = connection->Run("BEGIN");
        if (begun.GetOutcome() == Outcome::ConnectionLost) {
            if (!connection->Reconnect(error)) {
                LogFailure(what, "the database cannot be reached: " + error);
                return StorageResult::Failed;
            }
            begun = connection->Run("BEGIN");
        }
        // When BEGIN itself failed, the work is skipped: its statements would otherwise each take
        // effect on their own, with nothing to roll back.
        Outcome outcome =
            begun.GetOutcome() == Outcome::Done ? work(*connection, error) : Stop(begun, error);
        if (outcome == Outcome::Done) {
            // The server can still refuse at this point, for example over a deferred constraint or
            // a serialization failure, so the work counts as done only once COMMIT has succeeded.
            QueryResult committed = connection->Run("COMMIT");
            outcome =
                committed.GetOutcome() == Outcome::Done ? Outcome::Done : Stop(committed, error);
        } else if (!connection->IsBroken()) {
            // Without this the connection would return to the pool inside an open transaction, and
            // the next caller would inherit it. On a broken connection there is nobody to tell,
            // and the server drops the transaction itself.
            connection->Run("ROLLBACK");
        }
        switch (outcome) {
        case Outcome::Done:
            return StorageResult::Done;
        case Outcome::Conflict:
            return StorageResult::Conflict;
        case Outcome::Retry:
            continue;
        // Not repeated, unlike Retry: if the connection broke during COMMIT the changes may have
        // been kept, and a second run could apply them twice.
        case Outcome::ConnectionLost:
            LogFailure(what, "the connection to the database was lost, and is made again for "
                             "the next request (" +
                                 error + ")");
            return StorageResult::Failed;
        case Outcome::Failed:
            LogFailure(what, error);
            return StorageResult::Failed;
        }
    }
    // Reached only when all four attempts ended in Retry; the error is that of the last one.
    LogFailure(what, "the database gave up on it " + std::to_string(TRANSACTION_ATTEMPTS) +
                         " times for other transactions: " + error);
    return StorageResult::Failed;
}

bool Database::Read(std::string_view what, const Work& work) {
    std::string error;
    ConnectionPool::Lease connection = pool_->Take(error);
    if (!connection) {
        LogFailure(what, "the database cannot be reached: " + error);
        return false;
    }
    Outcome outcome = work(*connection, error);
    if (outcome == Outcome::ConnectionLost) {
        if (!connection->Reconnect(error)) {
            LogFailure(what, "the database cannot be reached: " + error);
            return false;
        }
        outcome = work(*connection, error);
    }
    // Retry is not repeated here, so for a read it is a failure like the others, and so is
    // Conflict.
    if (outcome != Outcome::Done) {
        LogFailure(what, error);
        return false;
    }
    return true;
}

void Database::LogFailure(std::string_view what, std::string_view error) const {
    if (log_) {
        log_("could not " + std::string(what) + " in the " + description_ + ": " +
             std::string(error));
    }
}

std::string Number(long long value) {
    return std::to_string(value);
}

// Lets a caller write "return Stop(result, error)" to pass on both the reason and the outcome in
// one step.
Outcome Stop(const QueryResult& result, std::string& error) {
    error = result.Error();
    return result.GetOutcome();
}

// The statement needs a RETURNING clause, since rows returned are what is counted. An UPDATE whose
// WHERE matches nothing runs without error but gives Conflict, with the error text left as it was.
Outcome ChangeReturning(Connection& connection, std::string_view sql,
                        std::initializer_list<std::string_view> values, std::string& error) {
    QueryResult result = connection.Run(sql, values);
    if (result.GetOutcome() != Outcome::Done) {
        return Stop(result, error);
    }
    return result.Rows() > 0 ? Outcome::Done : Outcome::Conflict;
}

// An UPDATE or DELETE that matches no row is still Done here; use ChangeReturning when that must
// be noticed.
Outcome Change(Connection& connection, std::string_view sql,
               std::initializer_list<std::string_view> values, std::string& error) {
    QueryResult result = connection.Run(sql, values);
    return result.GetOutcome() == Outcome::Done ? Outcome::Done : Stop(result, error);
}

} // namespace Tessel::Platform::Postgres
