// Where the desktop client finds its server: one address for the account API and the room
// service, given as a URL ("https://host:8443", or "http://127.0.0.1:8443" on this machine), on
// the command line or in the settings file of the player's data folder.
#pragma once

#include "backends/remote_accounts/account_http_client.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Tessel::Desktop {

// The settings file in the data folder: a JSON object whose "server" member names the server.
inline constexpr std::string_view SETTINGS_FILE_NAME = "settings.json";
// The server's port when the URL names none: tessel-server's own default.
inline constexpr std::uint16_t DEFAULT_SERVER_PORT = 8443;

struct ServerAddress {
    std::string host;
    std::uint16_t port = DEFAULT_SERVER_PORT;
    bool secure = true; // https (and wss); plain http only to this machine's loopback

    // The account API's address.
    Platform::RemoteAccounts::AccountServerAddress Accounts() const;
    // The room service's WebSocket URL: ws(s)://host:port/rooms.
    std::string RoomsUrl() const;
    // The address as a URL, for messages.
    std::string Url() const;
};

struct ParsedServer {
    std::optional<ServerAddress> address; // none on an error
    std::string error;
};

// Reads "http://HOST[:PORT][/]" or "https://..." ("ws" and "wss" are taken for the same); a host
// may be a name, an IPv4 address or an IPv6 address in brackets. Plain http to a host that is not
// a loopback is refused: nothing would protect the passwords on the way.
ParsedServer ParseServerUrl(std::string_view url);

// The server named in the settings file of `dataDirectory`, none when the file is absent or
// names none; an error when the file cannot be read as settings.
ParsedServer ReadSettingsServer(const std::filesystem::path& dataDirectory);

} // namespace Tessel::Desktop
