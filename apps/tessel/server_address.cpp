/*
 * Reads a server's address from a URL or from the settings file, and builds the URLs the client
 * connects to. ReadSettingsServer passes its text to ParseServerUrl, so both sources obey the same
 * rules. A result has an address, or an error in words, or neither when the settings name no
 * server; callers have to tell these three apart.
 */
#include "server_address.h"

#include "backends/remote_accounts/loopback_address.h"

#include <charconv>
#include <fstream>
#include <nlohmann/json.hpp>

namespace Tessel::Desktop {

Platform::RemoteAccounts::AccountServerAddress ServerAddress::Accounts() const {
    Platform::RemoteAccounts::AccountServerAddress address;
    address.host = host;
    address.port = port;
    address.security = secure ? Platform::RemoteAccounts::TransportSecurity::Tls
                              : Platform::RemoteAccounts::TransportSecurity::Plain;
    return address;
}

std::string ServerAddress::RoomsUrl() const {
    const bool ipv6 = host.find(':') != std::string::npos;
    return std::string(secure ? "wss://" : "ws://") + (ipv6 ? "[" + host + "]" : host) + ":" +
           std::to_string(port) + "/rooms";
}

std::string ServerAddress::Url() const {
    const bool ipv6 = host.find(':') != std::string::npos;
    return std::string(secure ? "https://" : "http://") + (ipv6 ? "[" + host + "]" : host) + ":" +
           std::to_string(port);
}

ParsedServer ParseServerUrl(std::string_view url) {
    ParsedServer parsed;
    const std::string named(url);
    const std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) {
        parsed.error = "the server \"" + named + "\" is not a URL such as https://host:8443";
        return parsed;
    }
    const std::string_view scheme = url.substr(0, schemeEnd);
    ServerAddress address;
    // The web and WebSocket schemes are equal here, as just the choice of encryption is kept; each
    // URL builder adds its own scheme.
    if (scheme == "https" || scheme == "wss") {
        address.secure = true;
    } else if (scheme == "http" || scheme == "ws") {
        address.secure = false;
    } else {
        parsed.error = "the server \"" + named + "\" must start with https:// or http://";
        return parsed;
    }
    std::string_view rest = url.substr(schemeEnd + 3);
    // Only the root may follow: the client adds the paths of the accounts and the rooms.
    if (const std::size_t slash = rest.find('/'); slash != std::string_view::npos) {
        if (rest.substr(slash) != "/") {
            parsed.error = "the server \"" + named + "\" names a path; give only its address";
            return parsed;
        }
        rest = rest.substr(0, slash);
    }
    std::string_view portText;
    if (rest.starts_with('[')) {
        const std::size_t close = rest.find(']');
        if (close == std::string_view::npos) {
            parsed.error = "the server \"" + named + "\" has an unclosed [";
            return parsed;
        }
        // The host is stored without its brackets: in [::1]:8443 the closing one is at index 4, so
        // three characters, ::1, are taken and :8443 is left for the port.
        address.host = std::string(rest.substr(1, close - 1));
        const std::string_view after = rest.substr(close + 1);
        if (!after.empty() && !after.starts_with(':')) {
            parsed.error = "the server \"" + named + "\" has something after its address";
            return parsed;
        }
        portText = after.empty() ? std::string_view() : after.substr(1);
    } else {
        const std::size_t colon = rest.find(':');
        // Without a colon the whole rest is the host. An IPv6 address without brackets is split at
        // its first colon, so ::1 leaves an empty host and is refused below.
        address.host = std::string(rest.substr(0, colon));
        portText = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    if (address.host.empty()) {
        parsed.error = "the server \"" + named + "\" names no host";
        return parsed;
    }
    // With no port, or nothing after the colon, the address keeps the port it was constructed
    // with.
    if (!portText.empty()) {
        unsigned port = 0;
        const auto [end, failure] =
            std::from_chars(portText.data(), portText.data() + portText.size(), port);
        // The end must be reached so that 80a is refused rather than read as 80. The range is
        // checked before the cast, which would turn 65536 into 0.
        if (failure != std::errc() || end != portText.data() + portText.size() || port == 0 ||
            port > 65535) {
            parsed.error = "the server \"" + named + "\" has no port from 1 to 65535";
            return parsed;
        }
        address.port = static_cast<std::uint16_t>(port);
    }
    // Plain transport is accepted for a loopback host alone, whichever of http and ws was written.
    if (!address.secure && !Platform::RemoteAccounts::IsLoopbackHost(address.host)) {
        parsed.error = "the server \"" + named +
                       "\" is reached without encryption; use https:// for another machine";
        return parsed;
    }
    parsed.address = std::move(address);
    return parsed;
}

ParsedServer ReadSettingsServer(const std::filesystem::path& dataDirectory) {
    const std::filesystem::path file = dataDirectory / SETTINGS_FILE_NAME;
    std::ifstream in(file);
    // A file that cannot be opened counts as no server set, not as an error.
    if (!in) {
        return {};
    }
    // Parsing without exceptions gives a discarded value for malformed text, which is not an
    // object either, so the check below covers both cases.
    const nlohmann::json settings = nlohmann::json::parse(in, nullptr, false);
    if (!settings.is_object()) {
        return {std::nullopt, file.string() + ": not a JSON object"};
    }
    const auto server = settings.find("server");
    // A null server means the same as leaving the key out.
    if (server == settings.end() || server->is_null()) {
        return {};
    }
    if (!server->is_string()) {
        return {std::nullopt, file.string() + ": \"server\" must be a URL text"};
    }
    ParsedServer parsed = ParseServerUrl(server->get<std::string>());
    if (!parsed.address) {
        // The file's name goes in front so the player can tell that the fault lies in the settings
        // and not on the command line.
        parsed.error = file.string() + ": " + parsed.error;
    }
    return parsed;
}

} // namespace Tessel::Desktop
