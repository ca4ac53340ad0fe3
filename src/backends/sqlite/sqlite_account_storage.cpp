/*
 * Keeps accounts, linked identifiers and sessions in SQLite tables and answers lookups and changes
 * through statements prepared once at opening. Open obtains the database, prepares the statements
 * on its connection and hands both to the new object. A storage call then takes the mutex, binds
 * its values and passes the statement to a private helper that steps it, turns the SQLite code
 * into a result and leaves the statement reset. The helpers take no lock themselves and rely on
 * the caller holding it. Conflicts are returned without a log entry; other failures are logged and
 * reported as failed.
 */
#include "backends/sqlite/sqlite_account_storage.h"

#include <sqlite3.h>
#include <utility>

namespace Tessel::Platform::Sqlite {

using Accounts::AccountRecord;
using Accounts::IdentityKind;
using Accounts::SessionRecord;
using Accounts::StorageLookup;
using Accounts::StorageResult;

namespace {

// Identifiers and tickets are kept only as the hashes the rules give; the password column holds
// argon2id strings. User names are unique regardless of the case of their letters.
constexpr std::string_view SCHEMA =
    "CREATE TABLE IF NOT EXISTS accounts ("
    " account_id TEXT PRIMARY KEY NOT NULL,"
    " user_name TEXT UNIQUE COLLATE NOCASE,"
    " email_address TEXT UNIQUE,"
    " password_hash TEXT,"
    " failed_logins INTEGER NOT NULL DEFAULT 0,"
    " next_login_allowed_at INTEGER NOT NULL DEFAULT 0,"
    " created_at INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS identities ("
    " kind INTEGER NOT NULL,"
    " identity_hash TEXT NOT NULL,"
    " account_id TEXT NOT NULL,"
    " PRIMARY KEY (kind, identity_hash));"
    "CREATE TABLE IF NOT EXISTS sessions ("
    " ticket_hash TEXT PRIMARY KEY NOT NULL,"
    " account_id TEXT NOT NULL,"
    " expires_at INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS sessions_by_expiry ON sessions (expires_at);"
    "CREATE INDEX IF NOT EXISTS sessions_by_account ON sessions (account_id, expires_at);";

// ReadAccount picks these columns by position, 0 to 5, so a change of order or number here must be
// made there too. The trailing space lets Open append a WHERE clause directly.
constexpr std::string_view ACCOUNT_COLUMNS =
    "SELECT account_id, user_name, email_address, password_hash, failed_logins, "
    "next_login_allowed_at FROM accounts ";

// The connection has extended result codes switched on, so the kind of constraint sits in the
// higher bits and the low byte holds the general code. A broken UNIQUE gives 2067, and 2067 & 0xff
// is 19, which is SQLITE_CONSTRAINT; a broken primary key gives 1555, which also reduces to 19.
bool IsConstraint(int resultCode) {
    return (resultCode & 0xff) == SQLITE_CONSTRAINT;
}

std::optional<std::string> OptionalText(const Statement& statement, int column) {
    // ColumnText turns NULL into an empty string, so the type has to be asked first to tell an
    // unset column from an empty one. Asking after the text was read would be unreliable, because
    // SQLite may convert the value.
    if (statement.ColumnType(column) == SQLITE_NULL) {
        return std::nullopt;
    }
    return statement.ColumnText(column);
}

} // namespace

// Open fills these members by position, and they share one type, so a member and its SQL must keep
// the same place in both lists: a swap would still compile and run the wrong statement.
struct SqliteAccountStorage::Statements {
    // IMMEDIATE takes the write lock at once, so waiting for another process happens here, before
    // anything has been inserted.
    Statement begin;
    Statement commit;
    Statement insertAccount;
    Statement insertIdentity;
    Statement accountById;
    Statement accountByEmail;
    Statement accountByUserName;
    // Matches only while the account has no email address, so credentials can be set once; a
    // second attempt changes no row and comes back as a Conflict.
    Statement setCredentials;
    Statement setThrottle;
    // Adds and reads back in one statement, so two processes counting at the same moment from 2
    // get 3 and 4 rather than both getting 3.
    Statement countFailedLogin;
    Statement identityOwner;
    // If account A already holds the identifier, linking it to A again rewrites the same value
    // just so that RETURNING yields a row, which means Done. Linking it to B fails the WHERE,
    // yields no row and becomes a Conflict.
    Statement linkIdentity;
    // Like linkIdentity but without the owner condition, so an identifier held by another account
    // moves to the new one.
    Statement takeIdentity;
    Statement unlinkIdentity;
    Statement insertSession;
    Statement sessionByTicket;
    // The bounds here and in countOpenSessions complement each other: a session with expires_at
    // 100 is open at 99, while at 100 it is no longer counted and may be removed.
    Statement removeExpired;
    Statement countOpenSessions;
};

OpenResult<SqliteAccountStorage> SqliteAccountStorage::Open(const std::filesystem::path& file,
                                                            Options options) {
    // A caller may pass an empty sink; it is replaced here because the later code calls the log
    // without checking it.
    if (!options.log) {
        options.log = StandardErrorStoreLog();
    }
    OpenResult<SqliteAccountStorage> result;
    Database::Opened opened = Database::Open(file, SCHEMA, options.busyTimeout, options.log);
    // Copied to the result before the error check, so the caller learns of a moved file even when
    // opening its replacement failed.
    result.movedAside = std::move(opened.movedAside);
    if (!opened.database) {
        result.error = std::move(opened.error);
        return result;
    }
    const Database& database = *opened.database;
    std::string error;
    // Prepare writes to the shared error only on failure and does not clear it on success, so one
    // check after the whole list catches a failure at any position. With several failures the last
    // reason remains.
    auto prepare = [&](std::string_view sql) { return database.Prepare(sql, error); };
    auto statements = std::make_unique<Statements>(Statements{
        prepare("BEGIN IMMEDIATE"),
        prepare("COMMIT"),
        prepare("INSERT INTO accounts (account_id, created_at) VALUES (?1, ?2)"),
        prepare("INSERT INTO identities (kind, identity_hash, account_id) VALUES (?1, ?2, ?3)"),
        prepare(std::string(ACCOUNT_COLUMNS) + "WHERE account_id = ?1"),
        prepare(std::string(ACCOUNT_COLUMNS) + "WHERE email_address = ?1"),
        prepare(std::string(ACCOUNT_COLUMNS) + "WHERE user_name = ?1"),
        prepare("UPDATE accounts SET user_name = ?2, email_address = ?3, password_hash = ?4 "
                "WHERE account_id = ?1 AND email_address IS NULL RETURNING account_id"),
        prepare("UPDATE accounts SET failed_logins = ?2, next_login_allowed_at = ?3 "
                "WHERE account_id = ?1"),
        prepare("UPDATE accounts SET failed_logins = failed_logins + 1 WHERE account_id = ?1 "
                "RETURNING failed_logins"),
        prepare("SELECT account_id FROM identities WHERE kind = ?1 AND identity_hash = ?2"),
        prepare("INSERT INTO identities (kind, identity_hash, account_id) VALUES (?1, ?2, ?3) "
                "ON CONFLICT (kind, identity_hash) DO UPDATE SET account_id = excluded.account_id "
                "WHERE identities.account_id = excluded.account_id RETURNING account_id"),
        prepare("INSERT INTO identities (kind, identity_hash, account_id) VALUES (?1, ?2, ?3) "
                "ON CONFLICT (kind, identity_hash) DO UPDATE SET account_id = excluded.account_id "
                "RETURNING account_id"),
        prepare("DELETE FROM identities WHERE kind = ?1 AND identity_hash = ?2 "
                "AND account_id = ?3 RETURNING account_id"),
        prepare("INSERT INTO sessions (ticket_hash, account_id, expires_at) VALUES (?1, ?2, ?3)"),
        prepare("SELECT account_id, expires_at FROM sessions WHERE ticket_hash = ?1"),
        prepare("DELETE FROM sessions WHERE expires_at <= ?1"),
        prepare("SELECT COUNT(*) FROM sessions WHERE account_id = ?1 AND expires_at > ?2"),
    });
    // CREATE TABLE IF NOT EXISTS leaves an existing table as it is, so a sound database whose
    // tables lack the expected columns gets this far and fails here. Such a file is reported and
    // stays in place, not moved aside.
    if (!error.empty()) {
        result.error = file.string() + " does not hold an account store: " + error;
        return result;
    }
    // The constructor is private, so std::make_unique cannot reach it.
    result.store = std::unique_ptr<SqliteAccountStorage>(
        new SqliteAccountStorage(std::move(opened.database), std::move(statements), options.log));
    return result;
}

// Expects an open connection and fully prepared statements; the methods use both without checking.
// The statements member is declared after the database, so it is destroyed first and the
// statements are finalized before the connection closes.
SqliteAccountStorage::SqliteAccountStorage(std::unique_ptr<Database> database,
                                           std::unique_ptr<Statements> statements, StoreLogSink log)
    : database_(std::move(database)), statements_(std::move(statements)), log_(std::move(log)) {}

// Defined here because destroying the unique_ptr needs the complete Statements type, which the
// header only declares.
SqliteAccountStorage::~SqliteAccountStorage() = default;

// Inserts the account and its first identifier in one transaction, so neither is stored without
// the other. If the identifier is already taken, the result is Conflict and the account row
// inserted just before is rolled back.
StorageResult SqliteAccountStorage::CreateAccount(std::string_view accountId, IdentityKind kind,
                                                  std::string_view identityHash,
                                                  std::chrono::seconds createdAt) {
    std::lock_guard lock(mutex_);
    const Statements& s = *statements_;
    if (Write(s.begin, "begin creating an account") != StorageResult::Done) {
        return StorageResult::Failed;
    }
    s.insertAccount.BindText(1, accountId);
    s.insertAccount.BindInteger(2, createdAt.count());
    StorageResult result = Write(s.insertAccount, "create an account");
    if (result == StorageResult::Done) {
        // The enum's number is what the file stores, so renumbering IdentityKind would make
        // identifiers already saved unfindable or give them another kind.
        s.insertIdentity.BindInteger(1, static_cast<int>(kind));
        s.insertIdentity.BindText(2, identityHash);
        s.insertIdentity.BindText(3, accountId);
        result = Write(s.insertIdentity, "link the identifier of a new account");
    }
    if (result == StorageResult::Done) {
        result = Write(s.commit, "commit a new account");
    }
    // Write leaves the transaction open on a Conflict, and without this rollback the next BEGIN
    // would fail inside it. After a Failed result Write has already rolled back, and the call then
    // finds no open transaction and does nothing.
    if (result != StorageResult::Done) {
        database_->EndFailedTransaction();
    }
    return result;
}

StorageLookup<AccountRecord> SqliteAccountStorage::FindAccount(std::string_view accountId) {
    // The lock must cover binding, stepping and reset together, since another thread using the
    // same statement in between would replace the bound value or the current row.
    std::lock_guard lock(mutex_);
    statements_->accountById.BindText(1, accountId);
    return ReadAccount(statements_->accountById);
}

// The email column has SQLite's default collation, so the address must match byte for byte,
// including the case of its letters.
StorageLookup<AccountRecord>
SqliteAccountStorage::FindAccountByEmail(std::string_view emailAddress) {
    std::lock_guard lock(mutex_);
    statements_->accountByEmail.BindText(1, emailAddress);
    return ReadAccount(statements_->accountByEmail);
}

// NOCASE folds only the ASCII letters: "Anna" finds "anna", but a name differing in the case of an
// accented letter is not found.
StorageLookup<AccountRecord>
SqliteAccountStorage::FindAccountByUserName(std::string_view userName) {
    std::lock_guard lock(mutex_);
    statements_->accountByUserName.BindText(1, userName);
    return ReadAccount(statements_->accountByUserName);
}

// Conflict covers several cases: the user name or email address belongs to another account, this
// account already has an email address, or no such account exists.
StorageResult SqliteAccountStorage::SetCredentials(std::string_view accountId,
                                                   std::string_view userName,
                                                   std::string_view emailAddress,
                                                   std::string_view passwordHash) {
    std::lock_guard lock(mutex_);
    const Statement& statement = statements_->setCredentials;
    statement.BindText(1, accountId);
    statement.BindText(2, userName);
    statement.BindText(3, emailAddress);
    statement.BindText(4, passwordHash);
    return WriteReturning(statement, "store the credentials of an account");
}

// Overwrites both values. An unknown account still gives Done, because Write looks at the result
// code and not at the number of rows changed.
StorageResult SqliteAccountStorage::SetLoginThrottle(std::string_view accountId, int failedLogins,
                                                     std::chrono::seconds nextLoginAllowedAt) {
    std::lock_guard lock(mutex_);
    const Statement& statement = statements_->setThrottle;
    statement.BindText(1, accountId);
    statement.BindInteger(2, failedLogins);
    statement.BindInteger(3, nextLoginAllowedAt.count());
    return Write(statement, "store the failed logins of an account");
}

// Gives the count including this failure and leaves the time of the next allowed login alone;
// SetLoginThrottle stores that. For an unknown account no row comes back, so neither found nor
// failed is set.
StorageLookup<int> SqliteAccountStorage::CountFailedLogin(std::string_view accountId) {
    std::lock_guard lock(mutex_);
    statements_->countFailedLogin.BindText(1, accountId);
    return ReadCount(statements_->countFailedLogin, "count a failed login of an account");
}

// Has three outcomes: a row sets found, SQLITE_DONE means that nobody holds the identifier and
// sets nothing, and any other code sets failed.
StorageLookup<std::string> SqliteAccountStorage::FindIdentityOwner(IdentityKind kind,
                                                                   std::string_view identityHash) {
    std::lock_guard lock(mutex_);
    const Statement& statement = statements_->identityOwner;
    statement.BindInteger(1, static_cast<int>(kind));
    statement.BindText(2, identityHash);
    StorageLookup<std::string> lookup;
    int resultCode = SQLITE_OK;
    if (statement.NextRow(resultCode)) {
        lookup.found = statement.ColumnText(0);
    } else if (resultCode != SQLITE_DONE) {
        lookup.failed = true;
        LogFailure("find the account of an identifier");
    }
    // Ends the read and clears the bindings. Without it the next lookup would continue this result
    // instead of starting anew, and the open read would hold on to its old view of the database.
    statement.Reset();
    return lookup;
}

StorageResult SqliteAccountStorage::LinkIdentity(IdentityKind kind, std::string_view identityHash,
                                                 std::string_view accountId,
                                                 Accounts::IdentityTaking taking) {
    std::lock_guard lock(mutex_);
    // Both statements number their parameters alike, so the bindings below serve either one.
    const Statement& statement = taking == Accounts::IdentityTaking::FromAnyAccount
                                     ? statements_->takeIdentity
                                     : statements_->linkIdentity;
    statement.BindInteger(1, static_cast<int>(kind));
    statement.BindText(2, identityHash);
    statement.BindText(3, accountId);
    return WriteReturning(statement, "link an identifier");
}

// The account must be the current holder; an identifier that is missing or linked elsewhere
// changes no row and gives a Conflict.
StorageResult SqliteAccountStorage::UnlinkIdentity(IdentityKind kind, std::string_view identityHash,
                                                   std::string_view accountId) {
    std::lock_guard lock(mutex_);
    const Statement& statement = statements_->unlinkIdentity;
    statement.BindInteger(1, static_cast<int>(kind));
    statement.BindText(2, identityHash);
    statement.BindText(3, accountId);
    return WriteReturning(statement, "unlink an identifier");
}

// A ticket hash that is already stored gives a Conflict and leaves the existing session untouched.
StorageResult SqliteAccountStorage::AddSession(std::string_view ticketHash,
                                               std::string_view accountId,
                                               std::chrono::seconds expiresAt) {
    std::lock_guard lock(mutex_);
    const Statement& statement = statements_->insertSession;
    statement.BindText(1, ticketHash);
    statement.BindText(2, accountId);
    statement.BindInteger(3, expiresAt.count());
    return Write(statement, "open a session");
}

// Expired sessions are returned too until they are removed, so the caller has to compare the
// expiry with the current time.
StorageLookup<SessionRecord> SqliteAccountStorage::FindSession(std::string_view ticketHash) {
    std::lock_guard lock(mutex_);
    const Statement& statement = statements_->sessionByTicket;
    statement.BindText(1, ticketHash);
    StorageLookup<SessionRecord> lookup;
    int resultCode = SQLITE_OK;
    if (statement.NextRow(resultCode)) {
        lookup.found = SessionRecord{statement.ColumnText(0),
                                     std::chrono::seconds(statement.ColumnInteger(1))};
    } else if (resultCode != SQLITE_DONE) {
        lookup.failed = true;
        LogFailure("find a session");
    }
    statement.Reset();
    return lookup;
}

// COUNT(*) yields a row even when nothing matches, so an account without open sessions gives 0
// rather than an empty lookup.
StorageLookup<int> SqliteAccountStorage::CountOpenSessions(std::string_view accountId,
                                                           std::chrono::seconds now) {
    std::lock_guard lock(mutex_);
    statements_->countOpenSessions.BindText(1, accountId);
    statements_->countOpenSessions.BindInteger(2, now.count());
    return ReadCount(statements_->countOpenSessions, "count the open sessions of an account");
}

// Finding nothing to remove is also Done.
StorageResult SqliteAccountStorage::RemoveExpiredSessions(std::chrono::seconds now) {
    std::lock_guard lock(mutex_);
    statements_->removeExpired.BindInteger(1, now.count());
    return Write(statements_->removeExpired, "forget expired sessions");
}

StorageResult SqliteAccountStorage::Write(const Statement& statement, std::string_view what) {
    const int resultCode = statement.Run();
    if (resultCode == SQLITE_DONE) {
        return StorageResult::Done;
    }
    // Not logged, as a duplicate key is an expected answer, and not rolled back: a transaction
    // around the statement stays open for the caller to end.
    if (IsConstraint(resultCode)) {
        return StorageResult::Conflict;
    }
    // Logged before the rollback, since a further call on the connection would replace SQLite's
    // last error message.
    LogFailure(what);
    database_->EndFailedTransaction();
    return StorageResult::Failed;
}

StorageResult SqliteAccountStorage::WriteReturning(const Statement& statement,
                                                   std::string_view what) {
    int resultCode = SQLITE_OK;
    bool changed = false;
    // Stepping on to the end is what completes the statement and commits it, so an error in
    // committing appears only after the rows have been returned.
    while (statement.NextRow(resultCode)) {
        changed = true;
    }
    statement.Reset();
    // A returned row counts only once the statement has finished; if the commit failed, the change
    // was not kept although changed is true.
    if (resultCode == SQLITE_DONE) {
        return changed ? StorageResult::Done : StorageResult::Conflict;
    }
    if (IsConstraint(resultCode)) {
        return StorageResult::Conflict;
    }
    LogFailure(what);
    database_->EndFailedTransaction();
    return StorageResult::Failed;
}

// One step is enough, because the account statements each search a unique column and match at most
// one row.
StorageLookup<AccountRecord> SqliteAccountStorage::ReadAccount(const Statement& statement) {
    StorageLookup<AccountRecord> lookup;
    int resultCode = SQLITE_OK;
    if (statement.NextRow(resultCode)) {
        AccountRecord account;
        account.accountId = statement.ColumnText(0);
        account.userName = OptionalText(statement, 1);
        account.emailAddress = OptionalText(statement, 2);
        account.passwordHash = OptionalText(statement, 3);
        account.failedLogins = static_cast<int>(statement.ColumnInteger(4));
        account.nextLoginAllowedAt = std::chrono::seconds(statement.ColumnInteger(5));
        lookup.found = std::move(account);
    } else if (resultCode != SQLITE_DONE) {
        lookup.failed = true;
        LogFailure("read an account");
    }
    statement.Reset();
    return lookup;
}

StorageLookup<int> SqliteAccountStorage::ReadCount(const Statement& statement,
                                                   std::string_view what) {
    StorageLookup<int> lookup;
    int resultCode = SQLITE_OK;
    if (statement.NextRow(resultCode)) {
        lookup.found = static_cast<int>(statement.ColumnInteger(0));
        // For the counting UPDATE the commit happens when the statement finishes, so it is stepped
        // to the end before the number is trusted.
        while (statement.NextRow(resultCode)) {
        }
    }
    if (resultCode != SQLITE_DONE) {
        // Drops a number already read, because a failed finish means that the increment it reports
        // was not stored.
        lookup.found.reset();
        lookup.failed = true;
        LogFailure(what);
        database_->EndFailedTransaction();
    }
    statement.Reset();
    return lookup;
}

// Must be called right after the failure, before other work on the connection, as LastError
// describes the most recent call.
void SqliteAccountStorage::LogFailure(std::string_view what) {
    log_(StoreLogLevel::Error, "could not " + std::string(what) + " in " + File().string() + ": " +
                                   database_->LastError());
}

} // namespace Tessel::Platform::Sqlite
