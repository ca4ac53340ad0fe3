/*
 * Checks ParseRedisUrl on both outcomes: a well-formed address must yield its host, port, user,
 * password and database, and a malformed one must yield an error and no url. One rule runs through
 * both tests: a password shows up neither in Shown() nor in an error message.
 */
#include "backends/redis/redis_url.h"

#include <gtest/gtest.h>

namespace Tessel::Platform::Redis {
namespace {

TEST(RedisUrlTest, AnAddressIsReadIntoItsPartsAndShownWithoutItsPassword) {
    struct Case {
        std::string_view text;
        std::string host;
        std::uint16_t port;
        std::string user;
        std::string password;
        int database;
        std::string shown;
    };
    // Parts left out take defaults, port 6379 and database 0. Shown() prints the port even when
    // the text had none but leaves out database 0, and s%40cret decodes to s@cret.
    const Case cases[] = {
        {"redis://127.0.0.1", "127.0.0.1", 6379, "", "", 0, "redis://127.0.0.1:6379"},
        {"redis://cache.example.org:7000/3", "cache.example.org", 7000, "", "", 3,
         "redis://cache.example.org:7000/3"},
        {"redis://:s%40cret@127.0.0.1:6380", "127.0.0.1", 6380, "", "s@cret", 0,
         "redis://:***@127.0.0.1:6380"},
        {"redis://rooms:pw@[::1]:6381/", "::1", 6381, "rooms", "pw", 0,
         "redis://rooms:***@[::1]:6381"},
    };
    for (const Case& test : cases) {
        const ParsedRedisUrl parsed = ParseRedisUrl(test.text);
        // Ends the test on failure, because the checks below dereference parsed.url.
        ASSERT_TRUE(parsed.url) << test.text << ": " << parsed.error;
        EXPECT_EQ(parsed.url->host, test.host) << test.text;
        EXPECT_EQ(parsed.url->port, test.port) << test.text;
        EXPECT_EQ(parsed.url->user, test.user) << test.text;
        EXPECT_EQ(parsed.url->password, test.password) << test.text;
        EXPECT_EQ(parsed.url->database, test.database) << test.text;
        EXPECT_EQ(parsed.url->Shown(), test.shown) << test.text;
    }
}

TEST(RedisUrlTest, AnAddressThatIsNotOneSaysWhyWithoutQuotingIt) {
    const std::string_view cases[] = {
        "http://127.0.0.1:6379", "redis://",          "redis://:hunter2@",
        "redis://h:0",           "redis://h:70000",   "redis://h/x",
        "redis://:hunter2%4@h",  "redis://[::1:6379", "redis://[::1]x",
    };
    for (const std::string_view text : cases) {
        const ParsedRedisUrl parsed = ParseRedisUrl(text);
        EXPECT_FALSE(parsed.url) << text;
        EXPECT_FALSE(parsed.error.empty()) << text;
        // Two of the texts carry hunter2 as their password, so an error that quoted its input
        // would be caught.
        EXPECT_EQ(parsed.error.find("hunter2"), std::string::npos) << parsed.error;
    }
}

} // namespace
} // namespace Tessel::Platform::Redis
