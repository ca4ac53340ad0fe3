// The account service of the game in the browser: the account server that served the page,
// reached with the browser's fetch at the same origin. The requests are sent one after another
// in the order they were made, and the game calls Poll() once a frame to run the continuations
// of those answered since.
#pragma once

#include "backends/remote_accounts/wire_account_service.h"

#include <map>

namespace Tessel::Platform::Web {

class FetchAccountService final : public RemoteAccounts::WireAccountService {
public:
    FetchAccountService() = default;
    FetchAccountService(const FetchAccountService&) = delete;
    FetchAccountService& operator=(const FetchAccountService&) = delete;

    // Runs the continuations of the calls answered since the last Poll(), in the order the
    // calls were made; returns how many ran.
    int Poll();

private:
    void Post(std::string_view path, std::string body, Deliver deliver) override;

    int lastRequest_ = 0;
    std::map<int, Deliver> waiting_; // by request
};

} // namespace Tessel::Platform::Web
