// A clock for the account rules that stands still until the test moves it.
#pragma once

#include "backends/accounts/account_clock.h"

#include <chrono>

namespace Tessel::Platform::Accounts::Testing {

class SteppingAccountClock final : public AccountClock {
public:
    std::chrono::seconds Now() const override { return now; }

    std::chrono::seconds now{1'700'000'000}; // since the epoch
};

} // namespace Tessel::Platform::Accounts::Testing
