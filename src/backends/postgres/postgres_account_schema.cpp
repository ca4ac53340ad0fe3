#include "backends/postgres/postgres_account_schema.h"

#include "backends/postgres/postgres_account_storage.h"

#include <array>
#include <string_view>
#include <vector>

namespace Tessel::Platform::Postgres {

namespace {

// A number of this program's own that only the servers preparing the accounts' tables lock.
constexpr std::string_view SCHEMA_LOCK = "7315200417";

// The statements that bring the tables from one version to the next; entry N - 1 makes
// version N. Identifiers and tickets are kept only as the hashes the rules give, passwords only
// as argon2id strings. User names are unique whatever the case of their ASCII letters.
const std::vector<std::vector<std::string_view>> STEPS = {
    {
        "CREATE TABLE accounts ("
        " account_id text PRIMARY KEY,"
        " user_name text,"
        " email_address text UNIQUE,"
        " password_hash text,"
        " failed_logins integer NOT NULL DEFAULT 0,"
        " next_login_allowed_at bigint NOT NULL DEFAULT 0,"
        " created_at bigint NOT NULL)",
        "CREATE UNIQUE INDEX accounts_by_user_name ON accounts"
        " (translate(user_name, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz'))",
        "CREATE TABLE identities ("
        " kind smallint NOT NULL,"
        " identity_hash text NOT NULL,"
        " account_id text NOT NULL REFERENCES accounts (account_id),"
        " PRIMARY KEY (kind, identity_hash))",
        "CREATE TABLE sessions ("
        " ticket_hash text PRIMARY KEY,"
        " account_id text NOT NULL REFERENCES accounts (account_id),"
        " expires_at bigint NOT NULL)",
        "CREATE INDEX sessions_by_expiry ON sessions (expires_at)",
        "CREATE INDEX sessions_by_account ON sessions (account_id, expires_at)",
        "CREATE TABLE account_settings (name text PRIMARY KEY, value text NOT NULL)",
    },
    // The client ledger: a row per client address, which every change of its records locks
    // first, its wrong passwords in that row, and its recent new accounts and open sessions.
    {
        "CREATE TABLE clients ("
        " client text PRIMARY KEY,"
        " failed_logins integer NOT NULL DEFAULT 0,"
        " next_login_allowed_at bigint NOT NULL DEFAULT 0,"
        " forget_failures_at bigint NOT NULL DEFAULT 0)",
        "CREATE TABLE client_creations ("
        " client text NOT NULL REFERENCES clients (client) ON DELETE CASCADE,"
        " created_at bigint NOT NULL)",
        "CREATE INDEX client_creations_by_client ON client_creations (client, created_at)",
        "CREATE TABLE client_sessions ("
        " client text NOT NULL REFERENCES clients (client) ON DELETE CASCADE,"
        " expires_at bigint NOT NULL)",
        "CREATE INDEX client_sessions_by_client ON client_sessions (client, expires_at)",
    },
};

} // namespace

std::string PrepareAccountSchema(Connection& connection, const std::string& identifierKeyCheck) {
    static_assert(ACCOUNT_SCHEMA_VERSION == 2, "each version needs its step");
    std::string error;
    // Runs one statement; false with the reason kept when it fails.
    auto run = [&](std::string_view sql, std::initializer_list<std::string_view> values = {}) {
        QueryResult result = connection.Run(sql, values);
        if (result.GetOutcome() != Outcome::Done) {
            error = result.Error();
        }
        return result;
    };
    const auto failed = [&](std::string_view doing) {
        connection.Run("ROLLBACK");
        return "could not " + std::string(doing) + ": " + error;
    };
    if (run("BEGIN").GetOutcome() != Outcome::Done) {
        return failed("begin preparing the accounts' tables");
    }
    // Held until the transaction ends, so a second server starting now waits and then finds
    // the tables made.
    if (run("SELECT pg_advisory_xact_lock($1::bigint)", {SCHEMA_LOCK}).GetOutcome() !=
        Outcome::Done) {
        return failed("wait for other servers preparing the accounts' tables");
    }
    if (run("CREATE TABLE IF NOT EXISTS account_schema (version integer NOT NULL)").GetOutcome() !=
        Outcome::Done) {
        return failed("make the table of the schema's version");
    }
    QueryResult version = run("SELECT coalesce(max(version), 0) FROM account_schema");
    if (version.GetOutcome() != Outcome::Done || version.Rows() != 1) {
        return failed("read the schema's version");
    }
    const long long found = version.Integer(0, 0);
    if (found > ACCOUNT_SCHEMA_VERSION) {
        connection.Run("ROLLBACK");
        return "the database holds accounts of schema version " + std::to_string(found) +
               ", newer than this server's " + std::to_string(ACCOUNT_SCHEMA_VERSION) +
               ": run a newer tessel-server";
    }
    for (long long step = found; step < ACCOUNT_SCHEMA_VERSION; ++step) {
        for (std::string_view statement : STEPS[static_cast<std::size_t>(step)]) {
            if (run(statement).GetOutcome() != Outcome::Done) {
                return failed("make the accounts' tables of version " + std::to_string(step + 1));
            }
        }
    }
    if (found != ACCOUNT_SCHEMA_VERSION) {
        const std::string latest = std::to_string(ACCOUNT_SCHEMA_VERSION);
        if (run("DELETE FROM account_schema").GetOutcome() != Outcome::Done ||
            run("INSERT INTO account_schema (version) VALUES ($1::integer)", {latest})
                    .GetOutcome() != Outcome::Done) {
            return failed("store the schema's version");
        }
    }
    if (run("INSERT INTO account_settings (name, value) VALUES ('identifierKeyCheck', $1) "
            "ON CONFLICT (name) DO NOTHING",
            {identifierKeyCheck})
            .GetOutcome() != Outcome::Done) {
        return failed("store the identifier key's check");
    }
    QueryResult stored =
        run("SELECT value FROM account_settings WHERE name = 'identifierKeyCheck'");
    if (stored.GetOutcome() != Outcome::Done || stored.Rows() != 1) {
        return failed("read the identifier key's check");
    }
    if (stored.Text(0, 0) != identifierKeyCheck) {
        connection.Run("ROLLBACK");
        return "the database's identifiers were hashed under another identifier key: give "
               "every server that shares the database a copy of the first one's key file";
    }
    if (run("COMMIT").GetOutcome() != Outcome::Done) {
        return failed("commit the accounts' tables");
    }
    return {};
}

} // namespace Tessel::Platform::Postgres
