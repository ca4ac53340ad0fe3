// The address of a room service, read from a ws:// or wss:// URL.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Tessel::Platform::Net {

struct RoomServiceUrl {
    bool isSecure = false; // wss
    std::string host;      // a name or an address; an IPv6 address without brackets
    std::uint16_t port = 0;
    std::string path; // begins with '/'
};

// The URL's parts, or nothing when it is not a ws:// or wss:// URL with a host.
std::optional<RoomServiceUrl> ParseRoomServiceUrl(std::string_view url);

} // namespace Tessel::Platform::Net
