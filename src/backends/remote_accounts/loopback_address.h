// Whether a host is this machine's loopback: the one place where the account client and server
// allow plain HTTP, since nothing there crosses a network.
#pragma once

#include <string_view>

namespace Tessel::Platform::RemoteAccounts {

// True for "localhost" and for IPv4 and IPv6 loopback addresses (127.0.0.0/8, ::1).
bool IsLoopbackHost(std::string_view host);

} // namespace Tessel::Platform::RemoteAccounts
