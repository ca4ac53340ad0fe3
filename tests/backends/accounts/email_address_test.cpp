/*
 * Checks NormaliseEmailAddress through two tables, one of accepted addresses with their expected
 * form and one of refused addresses. An accepted address comes back with its ASCII letters lowered
 * and its other bytes unchanged, and a refused one gives an empty optional. The tables meet at the
 * length limit of the local part: 64 characters pass and 65 do not.
 */
#include "backends/accounts/email_address.h"

#include <gtest/gtest.h>

namespace Tessel::Platform::Accounts {
namespace {

TEST(EmailAddressTest, WellShapedAddressesAreAcceptedInLowerCase) {
    struct Case {
        std::string address;
        std::string normalised;
    };
    // Some literals are split because a hex escape takes in every hex digit that follows: joined
    // up, the "c" of "cher" would become part of \xbc.
    const Case cases[] = {
        {"player@example.com", "player@example.com"},
        {"Player.One+tag@Mail.Example.CO.UK", "player.one+tag@mail.example.co.uk"},
        {"a@b-c.de", "a@b-c.de"},
        {std::string(64, 'x') + "@example.com", std::string(64, 'x') + "@example.com"},
        // Internationalised: UTF-8 in the local part and in the domain; only ASCII is lowered.
        {"J\xc3\xb6rg@B\xc3\xbc"
         "cher.de",
         "j\xc3\xb6rg@b\xc3\xbc"
         "cher.de"},
        {"\xe7\x94\xa8\xe6\x88\xb7@\xe4\xbe\x8b\xe5\xad\x90.\xe5\x85\xac\xe5\x8f\xb8",
         "\xe7\x94\xa8\xe6\x88\xb7@\xe4\xbe\x8b\xe5\xad\x90.\xe5\x85\xac\xe5\x8f\xb8"},
        {"\xf0\x9f\x98\x80@xn--bcher-kva.example", "\xf0\x9f\x98\x80@xn--bcher-kva.example"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NormaliseEmailAddress(c.address), c.normalised) << c.address;
    }
}

TEST(EmailAddressTest, BadlyShapedAddressesAreRefused) {
    // Each label has at most 63 characters, the DNS limit, so only the total length, 259 for the
    // domain, is at fault.
    const std::string longDomain = "a@" + std::string(63, 'd') + "." + std::string(63, 'e') + "." +
                                   std::string(63, 'f') + "." + std::string(63, 'g') + ".com";
    // The row with the embedded null passes its length, 6 + 1 + 12 = 19. Without it the string
    // would end at "player" and merely repeat an earlier row.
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
        "pl\xc3yer@example.com",          // a lead byte without its continuation
        "pl\xc0\xa4yer@example.com",      // an overlong form
        "pl\xed\xa0\x80yer@example.com",  // a surrogate
        "pl\xc2\xa0yer@example.com",      // a no-break space
        "player@exa\xe2\x80\x8bmple.com", // a zero-width space in the domain
        "player@b\xc3\xbc_cher.de",
        std::string(65, 'x') + "@example.com",
        longDomain,
    };
    for (const std::string& address : cases) {
        EXPECT_EQ(NormaliseEmailAddress(address), std::nullopt) << address;
    }
}

} // namespace
} // namespace Tessel::Platform::Accounts
