// The PostgreSQL database that the account storage and the client ledger of a server share: its
// pool of connections, what it is called in logs, and the two ways their calls run statements,
// in a transaction or as a single read, with failures logged once and turned into values.
#pragma once

#include "backends/accounts/account_log.h"
#include "backends/accounts/account_storage.h"
#include "backends/postgres/postgres_connection.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace Tessel::Platform::Postgres {

class Database {
public:
    // The statements of one call: Done to keep what they did, anything else to undo it, with
    // the database's reason in `error`.
    using Work = std::function<Outcome(Connection& connection, std::string& error)>;

    Database(std::unique_ptr<ConnectionPool> pool, std::string description,
             Accounts::AccountLog log);

    // Runs `work` in a transaction of the default isolation (read committed): what must not
    // change under it is locked by its statements, and the unique keys are the last guard.
    // Run again when the database gave up on it for another's sake (a serialization failure or
    // a deadlock). A connection found lost before anything was sent is made again at once.
    Accounts::StorageResult InTransaction(std::string_view what, const Work& work);
    // Runs `work` outside a transaction: statements that only read. A connection found lost is
    // made again and the read tried once more, since a read changes nothing.
    bool Read(std::string_view what, const Work& work);

    // The database for logs, never with its password.
    const std::string& Description() const { return description_; }

private:
    void LogFailure(std::string_view what, std::string_view error) const;

    std::unique_ptr<ConnectionPool> pool_;
    std::string description_;
    Accounts::AccountLog log_;
};

std::string Number(long long value);
// The outcome of a statement that did not run, its reason kept in `error`.
Outcome Stop(const QueryResult& result, std::string& error);
// A statement that changes rows and returns them: Conflict when it changed none.
Outcome ChangeReturning(Connection& connection, std::string_view sql,
                        std::initializer_list<std::string_view> values, std::string& error);
// One statement whose rows are not needed.
Outcome Change(Connection& connection, std::string_view sql,
               std::initializer_list<std::string_view> values, std::string& error);

} // namespace Tessel::Platform::Postgres
