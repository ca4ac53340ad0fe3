#include "backends/accounts/login_throttle.h"

#include <algorithm>
#include <cstdint>

namespace Tessel::Platform::Accounts {

std::chrono::seconds LoginThrottle::WaitAfter(int failedLogins) const {
    if (failedLogins < freeFailures) {
        return std::chrono::seconds(0);
    }
    if (failedLogins >= lockAfter) {
        return lockDuration;
    }
    // Doubling from the first delay; the lock is the longest wait there is.
    const int doublings = std::min(failedLogins - freeFailures, 30);
    return std::min(firstDelay * (std::int64_t{1} << doublings), lockDuration);
}

} // namespace Tessel::Platform::Accounts
