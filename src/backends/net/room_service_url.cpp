/*
 * Reads a room service URL from left to right: the scheme is cut off first, then the first slash
 * parts the authority from the path, and the authority splits into host and port. The first part
 * that cannot be accepted ends the parse with nothing, so a caller never sees a half-filled
 * result.
 */
#include "backends/net/room_service_url.h"

#include <charconv>

namespace Tessel::Platform::Net {

std::optional<RoomServiceUrl> ParseRoomServiceUrl(std::string_view url) {
    RoomServiceUrl parsed;
    if (url.starts_with("wss://")) {
        parsed.isSecure = true;
        url.remove_prefix(6);
    } else if (url.starts_with("ws://")) {
        url.remove_prefix(5);
    } else {
        return std::nullopt;
    }
    const std::size_t slash = url.find('/');
    std::string_view authority = url.substr(0, slash);
    parsed.path = slash == std::string_view::npos ? "/" : std::string(url.substr(slash));
    std::string_view portText;
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        // For "[::1]:8080" the host is "::1" and the rest ":8080"; the brackets keep the address's
        // own colons from being taken for the port's.
        parsed.host = std::string(authority.substr(1, close - 1));
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (!rest.starts_with(':')) {
                return std::nullopt;
            }
            portText = rest.substr(1);
        }
    } else {
        const std::size_t colon = authority.rfind(':');
        parsed.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) {
            portText = authority.substr(colon + 1);
        }
    }
    if (parsed.host.empty() || parsed.host.find_first_of(" @?#") != std::string::npos) {
        return std::nullopt;
    }
    parsed.port = parsed.isSecure ? 443 : 80;
    if (!portText.empty()) {
        unsigned port = 0;
        const auto [end, error] =
            std::from_chars(portText.data(), portText.data() + portText.size(), port);
        // from_chars stops at the first character that is no digit, so the end must be checked
        // too, or "80x" would pass as 80.
        if (error != std::errc() || end != portText.data() + portText.size() || port == 0 ||
            port > 65535) {
            return std::nullopt;
        }
        parsed.port = static_cast<std::uint16_t>(port);
    }
    return parsed;
}

} // namespace Tessel::Platform::Net
