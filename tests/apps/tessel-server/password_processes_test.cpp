#include "password_processes.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace Tessel::Server {
namespace {

TEST(PasswordProcessesTest, HelpersHashAndCheckPasswordsForSeveralThreadsAtOnce) {
    std::string error;
    const auto helpers = PasswordProcesses::Start(2, error);
    ASSERT_TRUE(helpers) << error;
    const std::optional<std::string> hash = helpers->Hash("correct horse battery");
    ASSERT_TRUE(hash);
    EXPECT_EQ(hash->rfind("$argon2id$", 0), 0u) << *hash;

    // More threads than helpers: each waits for a free one, and every answer is right.
    std::atomic<int> right{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&, i] {
            const bool wrong = i % 2 == 1;
            const auto matches =
                helpers->Verify(*hash, wrong ? "not the password" : "correct horse battery");
            right += matches && *matches != wrong ? 1 : 0;
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(right.load(), 4);
    // A stored string that is no hash is a wrong password, not a failure.
    EXPECT_EQ(helpers->Verify("not a hash", "correct horse battery"), std::optional<bool>(false));
}

} // namespace
} // namespace Tessel::Server
