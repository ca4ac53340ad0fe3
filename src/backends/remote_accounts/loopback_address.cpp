#include "backends/remote_accounts/loopback_address.h"

#include <arpa/inet.h>
#include <array>
#include <cstdint>
#include <string>

namespace Tessel::Platform::RemoteAccounts {

// Reads the address with the system's own parser, which the browser's build has as well.
bool IsLoopbackHost(std::string_view host) {
    if (host == "localhost") {
        return true;
    }
    const std::string text(host);
    std::array<std::uint8_t, 16> bytes{};
    if (inet_pton(AF_INET, text.c_str(), bytes.data()) == 1) {
        return bytes[0] == 127;
    }
    if (inet_pton(AF_INET6, text.c_str(), bytes.data()) == 1) {
        const std::array<std::uint8_t, 16> loopback{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
        return bytes == loopback;
    }
    return false;
}

} // namespace Tessel::Platform::RemoteAccounts
