/*
 * Checks how LoginThrottle turns a count of failures into a wait in seconds, with its default
 * settings and with a late, short lock.
 */
#include "backends/accounts/login_throttle.h"

#include <gtest/gtest.h>

namespace Tessel::Platform::Accounts {
namespace {

TEST(LoginThrottleTest, WaitsDoubleAfterTheFreeFailuresUntilTheLock) {
    const LoginThrottle throttle;
    const std::pair<int, int> cases[] = {
        {0, 0}, {1, 0}, {4, 0}, {5, 1}, {6, 2}, {7, 4}, {8, 8}, {9, 16}, {10, 900}, {25, 900},
    };
    for (const auto& [failures, seconds] : cases) {
        EXPECT_EQ(throttle.WaitAfter(failures).count(), seconds) << failures << " failures";
    }
}

TEST(LoginThrottleTest, NoWaitIsLongerThanTheLock) {
    LoginThrottle throttle;
    throttle.lockAfter = 100;
    throttle.lockDuration = std::chrono::seconds(60);
    // From 1 s at five failures, doubling gives 128 s at twelve, which is cut to 60.
    EXPECT_EQ(throttle.WaitAfter(12).count(), 60);
    // Doubling this far would overflow a 64-bit count, so the limit must hold there too.
    EXPECT_EQ(throttle.WaitAfter(99).count(), 60);
}

} // namespace
} // namespace Tessel::Platform::Accounts
