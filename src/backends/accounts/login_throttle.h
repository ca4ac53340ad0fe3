// How long an address must wait after wrong passwords: a few are free, then each further attempt
// waits twice as long as the one before, and past a limit the address is locked for a while.
#pragma once

#include <chrono>

namespace Tessel::Platform::Accounts {

struct LoginThrottle {
    int freeFailures = 5;               // wrong passwords answered without a wait
    std::chrono::seconds firstDelay{1}; // the wait after the first failure past the free ones
    int lockAfter = 10;                 // wrong passwords that lock the address
    std::chrono::seconds lockDuration{15 * 60};

    // How long after the `failedLogins`-th wrong password in a row the next attempt is refused.
    std::chrono::seconds WaitAfter(int failedLogins) const;
};

} // namespace Tessel::Platform::Accounts
