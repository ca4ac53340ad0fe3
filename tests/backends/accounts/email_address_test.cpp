#include "backends/accounts/email_address.h"

#include <gtest/gtest.h>

namespace Tessel::Platform::Accounts {
namespace {

TEST(EmailAddressTest, WellShapedAddressesAreAcceptedInLowerCase) {
    struct Case {
        std::string address;
        std::string normalised;
    };
    const Case cases[] = {
        {"player@example.com", "player@example.com"},
        {"Player.One+tag@Mail.Example.CO.UK", "player.one+tag@mail.example.co.uk"},
        {"a@b-c.de", "a@b-c.de"},
        {std::string(64, 'x') + "@example.com", std::string(64, 'x') + "@example.com"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NormaliseEmailAddress(c.address), c.normalised) << c.address;
    }
}

TEST(EmailAddressTest, BadlyShapedAddressesAreRefused) {
    const std::string longDomain = "a@" + std::string(63, 'd') + "." + std::string(63, 'e') + "." +
                                   std::string(63, 'f') + "." + std::string(63, 'g') + ".com";
    const std::string cases[] = {
        "",
        "player",
        "@example.com",
        "player@",
        "player@localhost",
        "player@@example.com",
        "pla@yer@example.com",
        "play er@example.com",
        "player@example.com ",
        "player@exa_mple.com",
        "player@example..com",
        "player@.example.com",
        "player@example.com.",
        "player@-example.com",
        "player@example-.com",
        std::string("player\0@example.com", 19),
        "pl\xc3\xa4yer@example.com",
        std::string(65, 'x') + "@example.com",
        longDomain,
    };
    for (const std::string& address : cases) {
        EXPECT_EQ(NormaliseEmailAddress(address), std::nullopt) << address;
    }
}

} // namespace
} // namespace Tessel::Platform::Accounts
