// The places the account rules keep what they know, as the behavioural suites open them: the
// SQLite file and the client ledger of one process, or a fresh database of the throwaway
// PostgreSQL cluster with the ledger the servers of that database share.
#pragma once

#include "backends/accounts/in_memory_client_ledger.h"
#include "backends/postgres/postgres_account_storage.h"
#include "backends/sqlite/sqlite_account_storage.h"
#include "support/postgres_cluster.h"
#include "support/temporary_directory.h"

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

namespace Tessel::Testing {

// A storage and a ledger with what they live in, which goes away with them.
struct OpenedStores {
    std::unique_ptr<TemporaryDirectory> folder;
    std::unique_ptr<Platform::Accounts::AccountStorage> storage;
    std::unique_ptr<Platform::Accounts::ClientLedger> clients;
};

struct StoreKind {
    std::string name;
    OpenedStores (*open)();
};

// Names a suite's case by its stores in test listings.
inline void PrintTo(const StoreKind& kind, std::ostream* out) {
    *out << kind.name;
}

inline OpenedStores OpenOneProcessStores() {
    OpenedStores opened;
    opened.folder = std::make_unique<TemporaryDirectory>();
    Platform::Sqlite::SqliteAccountStorage::Options options;
    auto result =
        Platform::Sqlite::SqliteAccountStorage::Open(*opened.folder / "accounts.db", options);
    if (!result) {
        throw std::runtime_error(result.error);
    }
    opened.storage = std::move(result.store);
    opened.clients = std::make_unique<Platform::Accounts::InMemoryClientLedger>();
    return opened;
}

inline OpenedStores OpenPostgresStores() {
    Platform::Postgres::PostgresAccountStorage::Options options;
    options.identifierKeyCheck = "the key of these tests";
    auto result = Platform::Postgres::PostgresAccountStorage::Open(
        PostgresCluster::Shared().NewDatabase(), options);
    if (!result.storage) {
        throw std::runtime_error(result.error);
    }
    OpenedStores opened;
    opened.storage = std::move(result.storage);
    opened.clients = std::move(result.clients);
    return opened;
}

} // namespace Tessel::Testing
