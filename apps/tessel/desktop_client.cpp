/*
 * Builds the desktop game in dependency order and pumps its network replies. The constructor sets
 * up the rooms, then the device identifier, the accounts with the login wrapper over them, and
 * last the game, which is handed references to all of these. The choice of server decides both the
 * account service and whether Poll has account replies to deliver. A failure to open the accounts
 * leaves the constructor as a resource error, and the members already built are then destroyed.
 */
#include "desktop_client.h"

#include "backends/embedded_accounts/embedded_account_service.h"
#include "backends/remote_accounts/remote_account_service.h"
#include "core/resource_error.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <unistd.h>

namespace Tessel::Desktop {

namespace {

// Where the installation's own device identifier is kept, in the protected store.
constexpr std::string_view INSTALLATION_ID_KEY = "desktop_installation_id";

} // namespace

DesktopClient::DesktopClient(const std::filesystem::path& assetsRoot, Platform::AudioOutput& audio,
                             PlayerData playerData, const std::optional<ServerAddress>& server)
    : playerData_(std::move(playerData)),
      // The login screen comes after the room client is made, so the ticket is read from the
      // login wrapper's last login whenever the client connects.
      rooms_(ConnectRoomLayer(server, log_,
                              [] { return Game::Common::OrvaneAuthService::SessionTicket; })) {
    device_.SetDeviceIdentifier(InstallationIdentifier());
    OpenAccounts(server);
    // The game is an optional filled here because its arguments dereference the login wrapper and
    // stores, which must exist first.
    game_.emplace(assetsRoot, audio,
                  Client::GameClientServices{*playerData_.store, *playerData_.analytics, device_,
                                             *rooms_.layer, auth_.get()});
}

DesktopClient::~DesktopClient() = default;

DesktopClient::ScratchFolder::~ScratchFolder() {
    // The path is set only once the folder exists, so a run that made none removes nothing.
    // Removal errors are dropped, since a destructor must not throw.
    if (path) {
        std::error_code ignored;
        std::filesystem::remove_all(*path, ignored);
    }
}

std::string DesktopClient::InstallationIdentifier() {
    Platform::ProtectedStore& sealed = *playerData_.protectedStore;
    std::string identifier = sealed.GetString(INSTALLATION_ID_KEY);
    if (identifier.empty()) {
        std::random_device random;
        char digits[33];
        for (int i = 0; i < 4; ++i) {
            // Each draw fills eight digits with leading zeros, so 0x1a2b becomes 00001a2b. The
            // size of 9 leaves room for the terminator, which the next draw overwrites; the last
            // one lands at index 32.
            std::snprintf(digits + 8 * i, 9, "%08x", static_cast<unsigned>(random()));
        }
        identifier = "desktop-" + std::string(digits, 32);
        // A failed write still returns the new identifier, so this run can go on.
        if (sealed.SetString(INSTALLATION_ID_KEY, identifier) != Platform::StoreResult::Written) {
            log_.Warning("the installation's identifier is kept for this run only");
        }
    }
    return identifier;
}

void DesktopClient::OpenAccounts(const std::optional<ServerAddress>& server) {
    if (server) {
        auto created = Platform::RemoteAccounts::RemoteAccountService::Create(server->Accounts());
        if (!created.service) {
            throw Core::ResourceError(
                {"the account server " + server->Url() + ": " + created.error});
        }
        // The pointer is taken before the move, which changes the owner but not the object's
        // address, so the poll function stays valid while accounts_ holds the service.
        Platform::RemoteAccounts::RemoteAccountService* remote = created.service.get();
        pollAccounts_ = [remote] { remote->Poll(); };
        accounts_ = std::move(created.service);
    } else {
        std::filesystem::path directory;
        if (playerData_.directory) {
            directory = *playerData_.directory;
        } else {
            // The data is kept in memory only: the accounts live in a folder of this run's own.
            std::string scratch =
                (std::filesystem::temp_directory_path() / "tessel-accounts-XXXXXX").string();
            // mkdtemp replaces the six X characters in place, so the string then holds the real
            // folder name.
            if (!::mkdtemp(scratch.data())) {
                throw Core::ResourceError({"no folder for this run's accounts"});
            }
            scratch_.path = scratch;
            directory = scratch;
        }
        auto opened = Platform::EmbeddedAccounts::EmbeddedAccountService::Open(directory, {});
        if (!opened) {
            throw Core::ResourceError(
                {"the accounts in " + directory.string() + ": " + opened.error});
        }
        accounts_ = std::move(opened.store);
    }
    auth_ = std::make_unique<Game::Common::OrvaneAuthService>(Game::Common::OrvaneAuthServices{
        *accounts_, *playerData_.store, *playerData_.protectedStore, device_, facebook_, google_,
        log_});
}

void DesktopClient::Poll() {
    // The embedded accounts set no poll function, and calling an empty std::function throws.
    if (pollAccounts_) {
        pollAccounts_();
    }
    if (rooms_.poll) {
        rooms_.poll();
    }
}

} // namespace Tessel::Desktop
