/*
 * Keeps accounts, their identities and their sessions in PostgreSQL tables, with one SQL statement
 * per operation except account creation, which needs two. Open must come first: it connects,
 * prepares the tables, and only then builds the Database that the storage and the client ledger
 * share. Lookups go through Database::Read, and changes, including the failed-login count that
 * also returns a value, go through Database::InTransaction. Each passes a callback that runs on
 * the connection it is handed. Races between servers are settled by row locks, unique keys and
 * WHERE conditions inside the statements, so no state about accounts is held in this process.
 */
#include "backends/postgres/postgres_account_storage.h"

#include "backends/postgres/postgres_account_schema.h"
#include "backends/postgres/postgres_database.h"

#include <utility>

namespace Tessel::Platform::Postgres {

using Accounts::AccountRecord;
using Accounts::IdentityKind;
using Accounts::SessionRecord;
using Accounts::StorageLookup;
using Accounts::StorageResult;

namespace {

// ReadAccount picks the columns by position, so the three account selections must list the same
// six columns in the same order. A column added to one has to be added to all of them and read
// there.
constexpr std::string_view ACCOUNT_BY_ID =
    "SELECT account_id, user_name, email_address, password_hash, failed_logins, "
    "next_login_allowed_at FROM accounts WHERE account_id = $1";
// The address is compared as it is given, with no folding in the statement, so callers must pass
// it in the same form in which SetCredentials stored it.
constexpr std::string_view ACCOUNT_BY_EMAIL =
    "SELECT account_id, user_name, email_address, password_hash, failed_logins, "
    "next_login_allowed_at FROM accounts WHERE email_address = $1";
// The same folding of ASCII letters as the unique index on user names, so the index is used.
constexpr std::string_view ACCOUNT_BY_USER_NAME =
    "SELECT account_id, user_name, email_address, password_hash, failed_logins, "
    "next_login_allowed_at FROM accounts "
    "WHERE translate(user_name, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz') = "
    "translate($1, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz')";

// The enumerator's number is what the identities table stores. Renumbering IdentityKind would
// leave existing rows under the wrong kind, so new kinds need new numbers.
std::string KindNumber(IdentityKind kind) {
    return std::to_string(static_cast<int>(kind));
}

} // namespace

// Works in steps that each return early with only `error` set, so a caller sees either both the
// storage and the ledger or neither. The text names the step that failed: connecting or preparing
// the tables.
PostgresAccountStorage::Opened PostgresAccountStorage::Open(const std::string& url,
                                                            Options options) {
    Opened opened;
    // Errors and Describe use this description instead of the URL, because a PostgreSQL URL may
    // carry a password.
    const std::string description = DescribeDatabase(url);
    std::string error;
    // The first connection is opened directly, before any pool exists, so that a wrong URL or an
    // unreachable server is reported here and not at the first account operation.
    std::unique_ptr<Connection> first = Connection::Open(url, options.connectTimeout, error);
    if (!first) {
        opened.error = "cannot connect to the " + description + ": " + error;
        return opened;
    }
    // Runs before the pool is built, so no account statement from this storage can meet tables
    // that are missing or of an earlier version.
    if (std::string refused = PrepareAccountSchema(*first, options.identifierKeyCheck);
        !refused.empty()) {
        opened.error = "the " + description + " cannot hold the accounts: " + refused;
        return opened;
    }
    auto pool = std::make_unique<ConnectionPool>(url, options.connections, options.connectTimeout);
    // The connection that prepared the tables becomes the pool's first one and is not closed and
    // opened again. `first` is null from here on.
    pool->Add(std::move(first));
    auto database =
        std::make_shared<Database>(std::move(pool), description, std::move(options.log));
    // The constructor is private, which std::make_unique cannot reach, hence the plain new. The
    // shared pointer is copied here and again for the ledger, so both work on one Database and one
    // pool.
    opened.storage = std::unique_ptr<PostgresAccountStorage>(new PostgresAccountStorage(database));
    opened.clients = std::make_unique<PostgresClientLedger>(database);
    return opened;
}

PostgresAccountStorage::PostgresAccountStorage(std::shared_ptr<Database> database)
    : database_(std::move(database)) {}

// Gives up only this object's share of the Database. A client ledger from the same Open holds its
// own share and keeps working after the storage is gone.
PostgresAccountStorage::~PostgresAccountStorage() = default;

std::string PostgresAccountStorage::Describe() const {
    return database_->Description();
}

// The identity is inserted without ON CONFLICT, unlike in LinkIdentity, so an identity that
// already has an owner makes the creation fail and is not moved to the new account.
StorageResult PostgresAccountStorage::CreateAccount(std::string_view accountId, IdentityKind kind,
                                                    std::string_view identityHash,
                                                    std::chrono::seconds createdAt) {
    // Numbers travel as text and are cast in the SQL. These strings are made outside the callback
    // so that they outlive the statements that refer to them.
    const std::string created = Number(createdAt.count());
    const std::string kindNumber = KindNumber(kind);
    // Two rows in one transaction: an account never stands without its identity. Two servers
    // creating accounts for one identity at once meet at the identity's key, and one loses.
    return database_->InTransaction(
        "create an account", [&](Connection& connection, std::string& error) {
            const Outcome account = Change(
                connection, "INSERT INTO accounts (account_id, created_at) VALUES ($1, $2::bigint)",
                {accountId, created}, error);
            // Must return at once: after a failed statement PostgreSQL refuses every further one
            // in the transaction until it is rolled back, so going on would only hide the first
            // error.
            if (account != Outcome::Done) {
                return account;
            }
            return Change(connection,
                          "INSERT INTO identities (kind, identity_hash, account_id) "
                          "VALUES ($1::smallint, $2, $3)",
                          {kindNumber, identityHash, accountId}, error);
        });
}

// The shared body of the three account lookups. The result has three forms: `failed` set when the
// database could not answer, `found` empty when it answered that no account matches, and `found`
// filled otherwise. Callers must check `failed` before reading an empty `found` as a missing
// account.
StorageLookup<AccountRecord> PostgresAccountStorage::ReadAccount(std::string_view what,
                                                                 std::string_view sql,
                                                                 std::string_view value) {
    StorageLookup<AccountRecord> lookup;
    lookup.failed = !database_->Read(what, [&](Connection& connection, std::string& error) {
        // `value` is bound as $1 and never joined into the SQL text, so quotes or other special
        // characters in a name or address stay plain data.
        QueryResult result = connection.Run(sql, {value});
        if (result.GetOutcome() != Outcome::Done) {
            return Stop(result, error);
        }
        // Clears what an earlier run of the callback may have left, so that the answer comes from
        // the last run alone.
        lookup.found.reset();
        if (result.Rows() > 0) {
            AccountRecord account;
            account.accountId = result.Text(0, 0);
            // The name, address and password hash are read as optional because an account made by
            // CreateAccount has none of them until SetCredentials fills them in.
            account.userName = result.OptionalText(0, 1);
            account.emailAddress = result.OptionalText(0, 2);
            account.passwordHash = result.OptionalText(0, 3);
            account.failedLogins = static_cast<int>(result.Integer(0, 4));
            account.nextLoginAllowedAt = std::chrono::seconds(result.Integer(0, 5));
            lookup.found = std::move(account);
        }
        return Outcome::Done;
    });
    // A record read before the failure is dropped, so a failed lookup never carries an account.
    if (lookup.failed) {
        lookup.found.reset();
    }
    return lookup;
}

StorageLookup<AccountRecord> PostgresAccountStorage::FindAccount(std::string_view accountId) {
    return ReadAccount("read an account", ACCOUNT_BY_ID, accountId);
}

StorageLookup<AccountRecord>
PostgresAccountStorage::FindAccountByEmail(std::string_view emailAddress) {
    return ReadAccount("find the account of an e-mail address", ACCOUNT_BY_EMAIL, emailAddress);
}

// Both sides are folded in the SQL, so the name is passed as typed: "Ada" finds an account named
// "ADA". Letters outside A to Z are not folded, so "É" and "é" remain different names.
StorageLookup<AccountRecord>
PostgresAccountStorage::FindAccountByUserName(std::string_view userName) {
    return ReadAccount("find the account of a user name", ACCOUNT_BY_USER_NAME, userName);
}

// The null address is the mark of an account without credentials, and all three values are written
// together with it. An unknown account and one that already has an address look alike here: the
// UPDATE matches nothing and RETURNING gives no row.
StorageResult PostgresAccountStorage::SetCredentials(std::string_view accountId,
                                                     std::string_view userName,
                                                     std::string_view emailAddress,
                                                     std::string_view passwordHash) {
    // Only an account without an address takes one, so of two servers setting credentials on
    // one account at once the second finds the row changed and loses; the unique keys settle
    // two accounts taking one address or name.
    return database_->InTransaction(
        "store the credentials of an account", [&](Connection& connection, std::string& error) {
            return ChangeReturning(connection,
                                   "UPDATE accounts SET user_name = $2, email_address = $3, "
                                   "password_hash = $4 WHERE account_id = $1 AND "
                                   "email_address IS NULL RETURNING account_id",
                                   {accountId, userName, emailAddress, passwordHash}, error);
        });
}

// Writes both values outright instead of adding to them, so passing 0 and 0 clears the throttle.
// The time is stored as a count of seconds, the same form ReadAccount turns back into
// std::chrono::seconds.
StorageResult PostgresAccountStorage::SetLoginThrottle(std::string_view accountId, int failedLogins,
                                                       std::chrono::seconds nextLoginAllowedAt) {
    const std::string failures = Number(failedLogins);
    const std::string allowedAt = Number(nextLoginAllowedAt.count());
    return database_->InTransaction(
        "store the failed logins of an account", [&](Connection& connection, std::string& error) {
            return Change(connection,
                          "UPDATE accounts SET failed_logins = $2::integer, "
                          "next_login_allowed_at = $3::bigint "
                          "WHERE account_id = $1",
                          {accountId, failures, allowedAt}, error);
        });
}

// Returns the count after this failure: with 4 stored, two servers counting at once get 5 and 6,
// not 5 twice. The time of the next allowed login is left alone; SetLoginThrottle writes it.
StorageLookup<int> PostgresAccountStorage::CountFailedLogin(std::string_view accountId) {
    // One statement that reads and writes the count under the row's lock, so wrong passwords
    // checked at the same moment on any server are counted one after the other and none is lost.
    StorageLookup<int> lookup;
    const StorageResult result = database_->InTransaction(
        "count a failed login of an account", [&](Connection& connection, std::string& error) {
            QueryResult counted = connection.Run(
                "UPDATE accounts SET failed_logins = failed_logins + 1 WHERE account_id = $1 "
                "RETURNING failed_logins",
                {accountId});
            if (counted.GetOutcome() != Outcome::Done) {
                return Stop(counted, error);
            }
            lookup.found.reset();
            // No row means that no account has this ID. That is a successful call with `found`
            // empty, not a failure.
            if (counted.Rows() > 0) {
                lookup.found = static_cast<int>(counted.Integer(0, 0));
            }
            return Outcome::Done;
        });
    // `found` is filled inside the callback, before the transaction has ended. If the transaction
    // then does not succeed, the number was never stored and must not be handed out.
    if (result != StorageResult::Done) {
        lookup.failed = true;
        lookup.found.reset();
    }
    return lookup;
}

// Kind and hash identify an identity together: the same hash under two kinds is two identities,
// which may belong to different accounts. An empty `found` without `failed` means that nobody
// holds it.
StorageLookup<std::string>
PostgresAccountStorage::FindIdentityOwner(IdentityKind kind, std::string_view identityHash) {
    StorageLookup<std::string> lookup;
    const std::string kindNumber = KindNumber(kind);
    lookup
        .failed = !database_->Read("find the account of an identifier", [&](Connection& connection,
                                                                            std::string& error) {
        QueryResult result = connection.Run(
            "SELECT account_id FROM identities WHERE kind = $1::smallint AND identity_hash = $2",
            {kindNumber, identityHash});
        if (result.GetOutcome() != Outcome::Done) {
            return Stop(result, error);
        }
        lookup.found.reset();
        if (result.Rows() > 0) {
            lookup.found = result.Text(0, 0);
        }
        return Outcome::Done;
    });
    if (lookup.failed) {
        lookup.found.reset();
    }
    return lookup;
}

// Take an identity held by account A. Linking it to B with FromAnyAccount moves it and returns B;
// otherwise the WHERE compares A with B, changes nothing and returns no row. Linking it to A again
// returns a row in both forms, so a repeated link succeeds. DO NOTHING could not replace the
// second form, because it returns no row even for the account that already holds the identity.
StorageResult PostgresAccountStorage::LinkIdentity(IdentityKind kind, std::string_view identityHash,
                                                   std::string_view accountId,
                                                   Accounts::IdentityTaking taking) {
    // One statement that inserts or moves the row under its key's lock: two servers linking
    // one identity at once are settled by the key, and without taking, an identity that
    // another account holds is left to it and returns no row.
    const std::string_view sql =
        taking == Accounts::IdentityTaking::FromAnyAccount
            ? "INSERT INTO identities (kind, identity_hash, account_id) "
              "VALUES ($1::smallint, $2, $3) ON CONFLICT (kind, identity_hash) "
              "DO UPDATE SET account_id = excluded.account_id RETURNING account_id"
            : "INSERT INTO identities (kind, identity_hash, account_id) "
              "VALUES ($1::smallint, $2, $3) ON CONFLICT (kind, identity_hash) "
              "DO UPDATE SET account_id = excluded.account_id "
              "WHERE identities.account_id = excluded.account_id RETURNING account_id";
    const std::string kindNumber = KindNumber(kind);
    return database_->InTransaction(
        "link an identifier", [&](Connection& connection, std::string& error) {
            // The returned row is the only sign that tells a link that was made from one that was
            // refused, as the statement itself succeeds in both cases. RETURNING must therefore
            // stay in both forms.
            return ChangeReturning(connection, sql, {kindNumber, identityHash, accountId}, error);
        });
}

// The account is part of the condition, so an account can only drop an identity it holds at that
// moment. If LinkIdentity has just moved the identity from A to B, a late unlink by A deletes
// nothing and B keeps it.
StorageResult PostgresAccountStorage::UnlinkIdentity(IdentityKind kind,
                                                     std::string_view identityHash,
                                                     std::string_view accountId) {
    const std::string kindNumber = KindNumber(kind);
    return database_->InTransaction(
        "unlink an identifier", [&](Connection& connection, std::string& error) {
            return ChangeReturning(connection,
                                   "DELETE FROM identities WHERE kind = $1::smallint AND "
                                   "identity_hash = $2 AND account_id = $3 RETURNING account_id",
                                   {kindNumber, identityHash, accountId}, error);
        });
}

// The hash is stored as given and FindSession compares it exactly, so a ticket must be hashed the
// same way for both calls.
StorageResult PostgresAccountStorage::AddSession(std::string_view ticketHash,
                                                 std::string_view accountId,
                                                 std::chrono::seconds expiresAt) {
    const std::string expires = Number(expiresAt.count());
    return database_->InTransaction(
        "open a session", [&](Connection& connection, std::string& error) {
            return Change(connection,
                          "INSERT INTO sessions (ticket_hash, account_id, expires_at) "
                          "VALUES ($1, $2, $3::bigint)",
                          {ticketHash, accountId, expires}, error);
        });
}

// Does not look at the time: a session past its expiry is still found until RemoveExpiredSessions
// deletes it. The expiry is returned with the account so that the caller can compare it with the
// present.
StorageLookup<SessionRecord> PostgresAccountStorage::FindSession(std::string_view ticketHash) {
    StorageLookup<SessionRecord> lookup;
    lookup.failed =
        !database_->Read("find a session", [&](Connection& connection, std::string& error) {
            QueryResult result = connection.Run(
                "SELECT account_id, expires_at FROM sessions WHERE ticket_hash = $1", {ticketHash});
            if (result.GetOutcome() != Outcome::Done) {
                return Stop(result, error);
            }
            lookup.found.reset();
            if (result.Rows() > 0) {
                lookup.found =
                    SessionRecord{result.Text(0, 0), std::chrono::seconds(result.Integer(0, 1))};
            }
            return Outcome::Done;
        });
    if (lookup.failed) {
        lookup.found.reset();
    }
    return lookup;
}

// A session is open only while its expiry is later than `now`: one that expires at 1000 counts at
// 999 and no longer at 1000. RemoveExpiredSessions deletes from that same moment on, so the two
// bounds must be changed together.
StorageLookup<int> PostgresAccountStorage::CountOpenSessions(std::string_view accountId,
                                                             std::chrono::seconds now) {
    StorageLookup<int> lookup;
    const std::string at = Number(now.count());
    lookup.failed = !database_->Read(
        "count the open sessions of an account", [&](Connection& connection, std::string& error) {
            QueryResult result = connection.Run(
                "SELECT count(*) FROM sessions WHERE account_id = $1 AND expires_at > $2::bigint",
                {accountId, at});
            if (result.GetOutcome() != Outcome::Done) {
                return Stop(result, error);
            }
            // count(*) without GROUP BY gives exactly one row, with 0 when nothing matches, so the
            // row needs no check. An unknown account therefore counts 0 sessions.
            lookup.found = static_cast<int>(result.Integer(0, 0));
            return Outcome::Done;
        });
    if (lookup.failed) {
        lookup.found.reset();
    }
    return lookup;
}

// Covers the sessions of all accounts in one statement. Finding nothing to delete is the ordinary
// case.
StorageResult PostgresAccountStorage::RemoveExpiredSessions(std::chrono::seconds now) {
    const std::string at = Number(now.count());
    return database_->InTransaction(
        "forget expired sessions", [&](Connection& connection, std::string& error) {
            return Change(connection, "DELETE FROM sessions WHERE expires_at <= $1::bigint", {at},
                          error);
        });
}

} // namespace Tessel::Platform::Postgres
