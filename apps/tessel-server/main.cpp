// tessel-server: the account API over the server's own account database and the room service
// beside it, until SIGINT or SIGTERM.
#include "account_server.h"
#include "backends/embedded_accounts/embedded_account_service.h"
#include "backends/postgres/postgres_account_storage.h"
#include "backends/sqlite/data_directory.h"
#include "password_processes.h"
#include "redis_room_directory.h"
#include "server_settings.h"

#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string_view>
#include <vector>

namespace {

// An unset variable and one set to nothing both come back as an empty view. The view points into
// the process's environment and owns nothing, so it holds only while the variable is left
// unchanged.
std::string_view Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The network thread and the workers all write here, one whole line at a time.
void WriteLine(std::string_view line) {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    // std::endl flushes while the lock is still held, so a line shows at once even when the output
    // goes to a pipe or a file.
    std::cout << line << std::endl;
}

using Tessel::Platform::EmbeddedAccounts::EmbeddedAccountService;

struct OpenedAccounts {
    // The shared database's ledger of client addresses, when there is one; before the service,
    // which uses it until it goes away.
    std::unique_ptr<Tessel::Platform::Accounts::ClientLedger> clients;
    std::unique_ptr<EmbeddedAccountService> service; // null when they could not be opened
    // Meaningful only while `service` is null: main fills it on the embedded path even after a
    // successful open.
    std::string error;
};

// The account rules over the database the URL names, with the identifier key of `directory`.
OpenedAccounts OpenSharedAccounts(const std::filesystem::path& directory, const std::string& url,
                                  EmbeddedAccountService::Options options) {
    using namespace Tessel::Platform;
    OpenedAccounts opened;
    // The key is loaded before the database is opened, so a folder without a usable key ends the
    // start before any connection is tried.
    EmbeddedAccounts::LoadedIdentifierKey key = EmbeddedAccounts::LoadIdentifierKey(directory);
    if (!key.key) {
        opened.error = std::move(key.error);
        return opened;
    }
    Postgres::PostgresAccountStorage::Options storageOptions;
    storageOptions.log = options.log;
    // Made from the same key that the service gets below, so storage and service work with one
    // key.
    storageOptions.identifierKeyCheck = Accounts::IdentifierKeyCheck(*key.key);
    Postgres::PostgresAccountStorage::Opened storage =
        Postgres::PostgresAccountStorage::Open(url, std::move(storageOptions));
    if (!storage.storage) {
        opened.error = std::move(storage.error);
        return opened;
    }
    // The ledger moves into the result before the service is created, because the service keeps a
    // raw pointer to it. Returning or moving the result moves only the unique_ptr, so the ledger
    // stays at the same address.
    opened.clients = std::move(storage.clients);
    options.clients = opened.clients.get();
    opened.service =
        EmbeddedAccountService::Create(std::move(storage.storage), *key.key, std::move(options));
    return opened;
}

} // namespace

int main(int argc, char** argv) {
    using namespace Tessel;
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    Server::ParsedSettings parsed = Server::ParseServerSettings(arguments);
    if (parsed.helpAsked) {
        std::cout << Server::ServerUsage();
        return EXIT_SUCCESS;
    }
    if (!parsed.settings) {
        std::cerr << "tessel-server: " << parsed.error << "\n" << Server::ServerUsage();
        // A command line that can't be used exits with 2, apart from the EXIT_FAILURE of a start
        // that fails later.
        return 2;
    }
    Server::ServerSettings& settings = *parsed.settings;

    // The helpers are forked first, while this process has no other thread and no open file.
    std::string helpersError;
    const std::unique_ptr<Server::PasswordProcesses> passwords = Server::PasswordProcesses::Start(
        Server::PasswordWorkerCount(settings.server), helpersError);
    if (!passwords) {
        std::cerr << "tessel-server: " << helpersError << "\n";
        return EXIT_FAILURE;
    }

    // A folder given in the settings is used as it stands; only a chosen default D becomes
    // D/server. The folder is prepared even with a shared database, since the identifier key is
    // loaded from it.
    std::optional<std::filesystem::path> directory = settings.dataDirectory;
    if (!directory) {
        directory = Platform::Sqlite::ChooseDataDirectory(
            std::nullopt, Environment("XDG_DATA_HOME"), Environment("HOME"));
        if (!directory) {
            std::cerr << "tessel-server: no data folder; give one with --data-dir\n";
            return EXIT_FAILURE;
        }
        *directory /= "server";
    }
    const Platform::Sqlite::DataDirectoryResult prepared =
        Platform::Sqlite::PrepareDataDirectory(*directory);
    if (!prepared) {
        std::cerr << "tessel-server: " << prepared.error << "\n";
        return EXIT_FAILURE;
    }

    Platform::EmbeddedAccounts::EmbeddedAccountService::Options options;
    options.settings = settings.accounts;
    // Must follow the assignment of the whole settings above, which would otherwise overwrite the
    // title.
    options.settings.titleId = settings.titleId;
    options.log = [](std::string_view line) { WriteLine("accounts: " + std::string(line)); };
    // A raw pointer: `passwords` is declared before `accounts`, so it is destroyed after the
    // service that uses it.
    options.passwords = passwords.get();
    // Declared before `started`, so that every return destroys the server first; the server's
    // rules and its ticket check both point into this service.
    OpenedAccounts accounts;
    if (settings.databaseUrl) {
        accounts =
            OpenSharedAccounts(prepared.directory, *settings.databaseUrl, std::move(options));
    } else {
        auto opened = EmbeddedAccountService::Open(prepared.directory, std::move(options));
        accounts.service = std::move(opened.store);
        accounts.error = "in " + prepared.directory.string() + ": " + opened.error;
    }
    if (!accounts.service) {
        // The embedded error already begins with "in <folder>: ", so it follows a space, while the
        // shared database's error needs the colon here.
        std::cerr << "tessel-server: cannot open the accounts"
                  << (settings.databaseUrl ? ": " : " ") << accounts.error << "\n";
        return EXIT_FAILURE;
    }

    Server::ServedRooms rooms;
    rooms.settings = settings.rooms;
    // Answers before it returns, as the room service requires. Anything but an account id in the
    // result becomes nullopt, so the reason for a refusal goes no further.
    rooms.checkTicket =
        [service = accounts.service.get()](std::string_view ticket) -> std::optional<std::string> {
        auto checked = service->CheckSessionTicket(ticket);
        if (auto* accountId = std::get_if<std::string>(&checked)) {
            return std::move(*accountId);
        }
        return std::nullopt;
    };
    // The server settings are copied rather than moved, because the address and web folder are
    // read again below.
    Server::AccountServer::Started started = Server::AccountServer::Listen(
        settings.server, accounts.service->Rules(), WriteLine, std::move(rooms));
    if (!started.server) {
        std::cerr << "tessel-server: " << started.error << "\n";
        return EXIT_FAILURE;
    }
    started.server->StopOnSignals();
    const bool isIpv6 = settings.server.listenAddress.find(':') != std::string::npos;
    const std::string hostAndPort =
        (isIpv6 ? "[" + settings.server.listenAddress + "]" : settings.server.listenAddress) + ":" +
        std::to_string(started.server->Port());
    const std::string roomsUrl = std::string(started.server->UsesTls() ? "wss://" : "ws://") +
                                 hostAndPort + std::string(Server::ROOMS_PATH);
    if (settings.redis) {
        Server::RedisDirectorySettings directorySettings;
        directorySettings.publicUrl = settings.publicUrl.empty() ? roomsUrl : settings.publicUrl;
        directorySettings.entryLifetime = settings.redisEntryLifetime;
        auto opened =
            Server::RedisRoomDirectory::Open(*settings.redis, directorySettings, WriteLine);
        if (!opened.directory) {
            std::cerr << "tessel-server: cannot share the rooms through Redis: " << opened.error
                      << "\n";
            return EXIT_FAILURE;
        }
        // Logged before the directory is moved into the room service, as the pointer is null
        // afterwards.
        WriteLine("tessel-server: instance " + opened.directory->InstanceId() +
                  " shares the rooms through Redis at " + settings.redis->Shown() +
                  "; players reach it at " + directorySettings.publicUrl);
        // Handed over before Run(), so no connection is served before the directory is in place.
        started.server->Rooms()->UseDirectory(std::move(opened.directory));
    }
    WriteLine("tessel-server: serving the account API on " +
              std::string(started.server->UsesTls() ? "https://" : "http://") + hostAndPort +
              " with the accounts in " + accounts.service->StorageDescription());
    WriteLine("tessel-server: serving the rooms on " + roomsUrl);
    if (!settings.server.webFolder.empty()) {
        WriteLine("tessel-server: serving the web game on " +
                  std::string(started.server->UsesTls() ? "https://" : "http://") + hostAndPort +
                  "/ from " + settings.server.webFolder.string());
    }
    // Blocks until a signal stops the server. The locals then go in reverse order: the server with
    // its workers, the accounts, and last the password helpers.
    started.server->Run();
    WriteLine("tessel-server: stopped");
    return EXIT_SUCCESS;
}
