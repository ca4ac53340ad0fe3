/*
 * Remembers per client address how many logins failed, which accounts were created and which
 * sessions were opened, so that servers on one database apply shared limits. Changes that depend
 * on what is stored first lock the client's row in `clients`, then read, decide and write in the
 * same transaction. TakePlace does this for both creations and sessions, with the SQL handed in by
 * its callers. Calls that can add rows first pass through SweepNowAndThen, which now and then
 * deletes what has run out for all clients.
 */
#include "backends/postgres/postgres_client_ledger.h"

#include <algorithm>
#include <string>
#include <utility>

namespace Tessel::Platform::Postgres {

using Accounts::ClientAddress;
using Accounts::ClientLoginState;
using Accounts::StorageLookup;
using Accounts::StorageResult;

namespace {

// Calls of one server between two sweeps: often enough that clients seen once do not pile up,
// rarely enough that a sweep costs little per call.
constexpr unsigned SWEEP_INTERVAL = 4096;

// Makes the client's row if it has none and locks it until the transaction ends: every change
// of a client's records takes this lock first, so the servers change them one at a time.
// One statement, so that a sweep cannot remove the row between its making and its locking.
Outcome LockClient(Connection& connection, std::string_view client, std::string& error) {
    // The update sets the key to itself: it changes no value, but it locks a row that already
    // exists. DO NOTHING would leave such a row unlocked and let two servers count at once.
    return Change(connection,
                  "INSERT INTO clients (client) VALUES ($1) "
                  "ON CONFLICT (client) DO UPDATE SET client = excluded.client",
                  {client}, error);
}

// Takes one of the client's `most` places of a kind: `forget` drops those at or before
// `before`, `count` counts the rest and `insert` adds one at `at`; Conflict when all are taken.
Outcome TakePlace(Connection& connection, std::string_view client, std::string_view forget,
                  std::string_view count, std::string_view insert, const std::string& before,
                  const std::string& at, int most, std::string& error) {
    // The lock has to come before the count. Without it, two servers could both see one place left
    // and both insert.
    if (const Outcome locked = LockClient(connection, client, error); locked != Outcome::Done) {
        return locked;
    }
    // Places that have run out are deleted before the count, so they cannot use up the limit.
    if (const Outcome forgotten = Change(connection, forget, {client, before}, error);
        forgotten != Outcome::Done) {
        return forgotten;
    }
    QueryResult held = connection.Run(count, {client});
    if (held.GetOutcome() != Outcome::Done) {
        return Stop(held, error);
    }
    // With `most` at 3, a client holding 2 places gets the third, and the next call finds 3 and is
    // refused. A `most` of 0 refuses every call.
    if (held.Integer(0, 0) >= most) {
        return Outcome::Conflict;
    }
    return Change(connection, insert, {client, at}, error);
}

} // namespace

PostgresClientLedger::PostgresClientLedger(std::shared_ptr<Database> database)
    : database_(std::move(database)) {}

// Only reads, so it takes no lock and makes no row for an unknown client.
StorageLookup<ClientLoginState> PostgresClientLedger::LoginState(ClientAddress client,
                                                                 std::chrono::seconds now) {
    StorageLookup<ClientLoginState> lookup;
    const std::string at = Number(now.count());
    lookup.failed = !database_->Read(
        "read the failed logins of a client", [&](Connection& connection, std::string& error) {
            QueryResult row =
                connection.Run("SELECT failed_logins, next_login_allowed_at FROM clients "
                               "WHERE client = $1 AND forget_failures_at > $2::bigint",
                               {client, at});
            if (row.GetOutcome() != Outcome::Done) {
                return Stop(row, error);
            }
            // A client without a row and one whose failures have run out both get this default
            // state. `found` is therefore set after every successful read, unlike in the account
            // lookups.
            ClientLoginState state;
            if (row.Rows() > 0) {
                state.failedLogins = static_cast<int>(row.Integer(0, 0));
                state.nextLoginAllowedAt = std::chrono::seconds(row.Integer(0, 1));
            }
            lookup.found = state;
            return Outcome::Done;
        });
    if (lookup.failed) {
        lookup.found.reset();
    }
    return lookup;
}

// Reads the old count, works out the new state in C++ because the wait comes from `throttle`, and
// writes it back. This is only correct under the client's lock; otherwise two failures at once
// could be counted as one.
StorageLookup<ClientLoginState>
PostgresClientLedger::CountFailedLogin(ClientAddress client, std::chrono::seconds now,
                                       const Accounts::LoginThrottle& throttle) {
    // The sweep has a transaction of its own, so it runs before this one starts and before the
    // client's row is locked.
    SweepNowAndThen(now);
    StorageLookup<ClientLoginState> lookup;
    const StorageResult result = database_->InTransaction(
        "count a failed login of a client", [&](Connection& connection, std::string& error) {
            if (const Outcome locked = LockClient(connection, client, error);
                locked != Outcome::Done) {
                return locked;
            }
            QueryResult row = connection.Run(
                "SELECT failed_logins, forget_failures_at FROM clients WHERE client = $1",
                {client});
            // LockClient has just made or locked the row, so exactly one is expected here.
            if (row.GetOutcome() != Outcome::Done || row.Rows() != 1) {
                return Stop(row, error);
            }
            ClientLoginState state;
            // Failures past their time are forgotten before this one is counted.
            const bool remembered = std::chrono::seconds(row.Integer(0, 1)) > now;
            // With 4 failures to be forgotten at 1000, a failure at 999 makes 5, while one at 1000
            // starts again at 1. LoginState uses the same bound, so both agree on when the
            // failures are gone.
            state.failedLogins = (remembered ? static_cast<int>(row.Integer(0, 0)) : 0) + 1;
            state.nextLoginAllowedAt = now + throttle.WaitAfter(state.failedLogins);
            // The later of the two times is kept, so failures are never forgotten while their wait
            // still runs. At 1000 with a lock duration of 900, a wait of 600 gives 1900, and a
            // wait of 1200 gives 2200. Without the maximum, LoginState would stop reporting the
            // longer wait at 1900.
            const std::chrono::seconds forgetAt =
                std::max(state.nextLoginAllowedAt, now + throttle.lockDuration);
            lookup.found = state;
            return Change(connection,
                          "UPDATE clients SET failed_logins = $2::integer, "
                          "next_login_allowed_at = $3::bigint, forget_failures_at = $4::bigint "
                          "WHERE client = $1",
                          {client, Number(state.failedLogins),
                           Number(state.nextLoginAllowedAt.count()), Number(forgetAt.count())},
                          error);
        });
    // The state was set before the UPDATE ran, so it is dropped when the change was not stored.
    if (result != StorageResult::Done) {
        lookup.failed = true;
        lookup.found.reset();
    }
    return lookup;
}

// Zeroing forget_failures_at makes LoginState pass over the row and lets a sweep delete it once no
// creations or sessions refer to it. A client without a row gets none.
StorageResult PostgresClientLedger::ForgetFailedLogins(ClientAddress client) {
    return database_->InTransaction(
        "forget the failed logins of a client", [&](Connection& connection, std::string& error) {
            return Change(connection,
                          "UPDATE clients SET failed_logins = 0, next_login_allowed_at = 0, "
                          "forget_failures_at = 0 WHERE client = $1",
                          {client}, error);
        });
}

StorageResult PostgresClientLedger::TakeAccountCreation(ClientAddress client,
                                                        std::chrono::seconds now, int most,
                                                        std::chrono::seconds window) {
    // Stored before the sweep because the sweep deletes creations of all clients by this window.
    // The latest call's value applies to everyone, so callers should pass the same window each
    // time.
    creationWindow_ = window.count();
    SweepNowAndThen(now);
    // Creations at or before this time no longer count. At 10000 with a window of 3600 it is 6400:
    // a creation at 6400 is dropped and one at 6401 still holds its place.
    const std::string before = Number((now - window).count());
    const std::string at = Number(now.count());
    return database_->InTransaction(
        "count the new accounts of a client", [&](Connection& connection, std::string& error) {
            return TakePlace(
                connection, client,
                "DELETE FROM client_creations WHERE client = $1 AND created_at <= $2::bigint",
                "SELECT count(*) FROM client_creations WHERE client = $1",
                "INSERT INTO client_creations (client, created_at) VALUES ($1, $2::bigint)", before,
                at, most, error);
        });
}

// Here a place is stored under its end, not its start: `before` is the present, and the new row
// carries `expiresAt`. A session taken until 5000 holds its place at 4999 and frees it at 5000.
StorageResult PostgresClientLedger::TakeSession(ClientAddress client, std::chrono::seconds now,
                                                std::chrono::seconds expiresAt, int most) {
    SweepNowAndThen(now);
    const std::string before = Number(now.count());
    const std::string until = Number(expiresAt.count());
    return database_->InTransaction(
        "count the sessions of a client", [&](Connection& connection, std::string& error) {
            return TakePlace(
                connection, client,
                "DELETE FROM client_sessions WHERE client = $1 AND expires_at <= $2::bigint",
                "SELECT count(*) FROM client_sessions WHERE client = $1",
                "INSERT INTO client_sessions (client, expires_at) VALUES ($1, $2::bigint)", before,
                until, most, error);
        });
}

// Its result is discarded, so a failed sweep does not fail the call that set it off; what it left
// is tried again at the next one.
void PostgresClientLedger::SweepNowAndThen(std::chrono::seconds now) {
    // The counter is shared by all calls that sweep, whatever the client: calls 1 to 4095 return
    // here and call 4096 sweeps.
    if (++callsSinceSweep_ % SWEEP_INTERVAL != 0) {
        return;
    }
    const std::string at = Number(now.count());
    const std::string before = Number(now.count() - creationWindow_.load());
    // Rows a client's lock holds are skipped and left for a later sweep.
    (void)database_->InTransaction(
        "forget the clients with nothing to remember",
        [&](Connection& connection, std::string& error) {
            // Creations and sessions go first, so that a client whose last ones have just run out
            // can be deleted in the same sweep.
            const Outcome creations =
                Change(connection, "DELETE FROM client_creations WHERE created_at <= $1::bigint",
                       {before}, error);
            if (creations != Outcome::Done) {
                return creations;
            }
            const Outcome sessions =
                Change(connection, "DELETE FROM client_sessions WHERE expires_at <= $1::bigint",
                       {at}, error);
            if (sessions != Outcome::Done) {
                return sessions;
            }
            // A client's row goes only when its failures are forgotten and it has no creation or
            // session left. Deleting it earlier would lose a running login wait or the row that
            // LockClient relies on for the places still held.
            return Change(connection,
                          "DELETE FROM clients c WHERE forget_failures_at <= $1::bigint "
                          "AND NOT EXISTS (SELECT 1 FROM client_creations k "
                          "WHERE k.client = c.client) "
                          "AND NOT EXISTS (SELECT 1 FROM client_sessions s "
                          "WHERE s.client = c.client) "
                          "AND c.client IN (SELECT client FROM clients "
                          "FOR UPDATE SKIP LOCKED)",
                          {at}, error);
        });
}

} // namespace Tessel::Platform::Postgres
