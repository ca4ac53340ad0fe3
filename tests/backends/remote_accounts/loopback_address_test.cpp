/*
 * Checks which host texts IsLoopbackHost accepts: localhost, addresses in 127.x.x.x and both
 * spellings of the IPv6 loopback.
 */
#include "backends/remote_accounts/loopback_address.h"

#include <gtest/gtest.h>

namespace Tessel::Platform::RemoteAccounts {
namespace {

TEST(LoopbackAddressTest, OnlyThisMachinesOwnAddressesAreLoopbacks) {
    // Two refused names merely begin with a loopback name or address, so matching a prefix would
    // not do. The IPv4-mapped form is refused as well.
    const struct {
        const char* host;
        bool loopback;
    } cases[] = {
        {"localhost", true},
        {"127.0.0.1", true},
        {"127.1.2.3", true},
        {"::1", true},
        {"0:0:0:0:0:0:0:1", true},
        {"127.0.0.1.example.org", false},
        {"::ffff:127.0.0.1", false},
        {"0.0.0.0", false},
        {"::", false},
        {"192.168.1.10", false},
        {"example.org", false},
        {"localhost.example.org", false},
        {"", false},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(IsLoopbackHost(entry.host), entry.loopback) << entry.host;
    }
}

} // namespace
} // namespace Tessel::Platform::RemoteAccounts
