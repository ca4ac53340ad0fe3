#include "backends/remote_accounts/loopback_address.h"

#include <boost/asio/ip/address.hpp>
#include <string>

namespace Tessel::Platform::RemoteAccounts {

bool IsLoopbackHost(std::string_view host) {
    if (host == "localhost") {
        return true;
    }
    boost::system::error_code error;
    const boost::asio::ip::address address =
        boost::asio::ip::make_address(std::string(host), error);
    return !error && address.is_loopback();
}

} // namespace Tessel::Platform::RemoteAccounts
