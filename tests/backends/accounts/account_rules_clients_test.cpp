// The account rules as a server hosts them, for requests from several client addresses: wrong
// passwords throttled by client as well as by account, and the caps on new accounts and open
// sessions.
#include "backends/accounts/account_rules.h"
#include "backends/accounts/stepping_account_clock.h"
#include "backends/embedded_accounts/embedded_account_service.h"
#include "support/temporary_directory.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Tessel::Platform::Accounts {
namespace {

using Code = AccountErrorCode;
using Testing::SteppingAccountClock;

constexpr const char* TITLE = "tessel";
constexpr const char* PASSWORD = "correct horse battery";
constexpr ClientAddress OWNER = "198.51.100.7";
constexpr ClientAddress ATTACKER = "203.0.113.9";

// An empty result means the call succeeded. The tests check only whether a code is present, so
// EXPECT_FALSE(CodeOf(...)) passes when the outcome holds no AccountServiceError.
template <class Result>
std::optional<Code> CodeOf(const AccountOutcome<Result>& outcome) {
    if (const auto* error = std::get_if<AccountServiceError>(&outcome)) {
        return error->code;
    }
    return std::nullopt;
}

class AccountRulesClientsTest : public ::testing::Test {
protected:
    explicit AccountRulesClientsTest(AccountSettings settings = {}) {
        EmbeddedAccounts::EmbeddedAccountService::Options options;
        options.settings = std::move(settings);
        // The service gets the address of the fixture's clock, so a test moves time for the rules
        // by adding to clock.now.
        options.clock = &clock;
        auto opened =
            EmbeddedAccounts::EmbeddedAccountService::Open(directory.Path(), std::move(options));
        // GoogleTest's ASSERT macros return from the function and cannot be used in a constructor,
        // so a service that does not open is reported by throwing.
        if (!opened) {
            throw std::runtime_error(opened.error);
        }
        service = std::move(opened.store);
    }

    AccountRules& Rules() { return service->Rules(); }

    AccountOutcome<LoginResult> LoginWithDevice(const std::string& deviceId, ClientAddress client) {
        LoginWithDeviceIdRequest request;
        request.titleId = TITLE;
        request.deviceId = deviceId;
        return Rules().LoginWithDeviceId(request, client);
    }
    AccountOutcome<LoginResult> LoginWithEmail(const std::string& email,
                                               const std::string& password, ClientAddress client) {
        return Rules().LoginWithEmailAddress(
            LoginWithEmailAddressRequest{TITLE, email, password, {}}, client);
    }
    // The first login from a new device creates a guest account, and its ticket then authorises
    // adding the address and PASSWORD. The guest login counts as a creation and an open session
    // for the client. A failed ASSERT here leaves only this helper, and the calling test goes on.
    void Register(const std::string& deviceId, const std::string& email, ClientAddress client) {
        const auto guest = LoginWithDevice(deviceId, client);
        ASSERT_FALSE(CodeOf(guest));
        const auto& login = std::get<LoginResult>(guest);
        ASSERT_FALSE(CodeOf(Rules().AddUsernamePassword(
            AddUsernamePasswordRequest{login.sessionTicket, login.accountId, email, PASSWORD})));
    }

    // Members are destroyed in reverse order, so the service goes first, while the clock it points
    // to and the directory it was opened in still exist. Keep the service last.
    Tessel::Testing::TemporaryDirectory directory;
    SteppingAccountClock clock;
    std::unique_ptr<EmbeddedAccounts::EmbeddedAccountService> service;
};

TEST_F(AccountRulesClientsTest, AnUnknownAddressAndAWrongPasswordGetTheSameAnswer) {
    Register("device-1", "ann@example.com", OWNER);
    // These two failures stay below the five that start a wait, so both answers come from the
    // login check and not from the throttle.
    const auto wrong = LoginWithEmail("ann@example.com", "not the password", ATTACKER);
    const auto unknown = LoginWithEmail("nobody@example.com", "not the password", ATTACKER);
    ASSERT_TRUE(std::holds_alternative<AccountServiceError>(wrong));
    ASSERT_TRUE(std::holds_alternative<AccountServiceError>(unknown));
    const auto& a = std::get<AccountServiceError>(wrong);
    const auto& b = std::get<AccountServiceError>(unknown);
    EXPECT_EQ(a.code, Code::AccountNotFound);
    EXPECT_EQ(b.code, a.code);
    EXPECT_EQ(b.errorMessage, a.errorMessage);
    EXPECT_EQ(b.errorReport, a.errorReport);
}

TEST_F(AccountRulesClientsTest, WrongPasswordsFromElsewhereNeverLockTheOwnerOut) {
    Register("device-1", "ann@example.com", OWNER);
    // The clock stands still, so the wait set by the fifth failure lasts through the loop. The
    // code changes from AccountNotFound to TooManyAttempts on the way, which is why only the
    // presence of an error is checked.
    for (int attempt = 0; attempt < 20; ++attempt) {
        EXPECT_TRUE(CodeOf(LoginWithEmail("ann@example.com", "wrong guess", ATTACKER)));
    }
    // The attacker is held back, even with the right password...
    EXPECT_EQ(CodeOf(LoginWithEmail("ann@example.com", PASSWORD, ATTACKER)), Code::TooManyAttempts);
    // ...and the owner, who has not been failing, logs in at once.
    EXPECT_FALSE(CodeOf(LoginWithEmail("ann@example.com", PASSWORD, OWNER)));
}

TEST_F(AccountRulesClientsTest, AnAccountUnderAttackChecksEachFreshClientOnceAtMost) {
    Register("device-1", "ann@example.com", OWNER);
    // Wrong passwords from many clients, a few each, put the account's own wait in place.
    for (int client = 0; client < 4; ++client) {
        const std::string address = "203.0.113." + std::to_string(client);
        for (int attempt = 0; attempt < 3; ++attempt) {
            // The first five guesses are checked: three from client 0 and two from client 1.
            // Client 1's last guess has index 1 * 3 + 2 = 5 and meets the account's wait. Clients
            // 2 and 3 each get their first guess checked and the next two refused. No client
            // reaches five failures of its own, so the refusals come from the account's count.
            EXPECT_EQ(CodeOf(LoginWithEmail("ann@example.com", "wrong guess", address)),
                      attempt == 0 || client * 3 + attempt < 5 ? Code::AccountNotFound
                                                               : Code::TooManyAttempts)
                << address << " attempt " << attempt;
        }
    }
    // A client that has failed is held back by the account's wait, a fresh one is checked.
    EXPECT_EQ(CodeOf(LoginWithEmail("ann@example.com", PASSWORD, "203.0.113.0")),
              Code::TooManyAttempts);
    EXPECT_EQ(CodeOf(LoginWithEmail("ann@example.com", "wrong guess", "203.0.113.200")),
              Code::AccountNotFound);
    // One failure is enough to end a client's fresh standing, so its second guess meets the
    // account's wait.
    EXPECT_EQ(CodeOf(LoginWithEmail("ann@example.com", "wrong guess", "203.0.113.200")),
              Code::TooManyAttempts);
    EXPECT_FALSE(CodeOf(LoginWithEmail("ann@example.com", PASSWORD, OWNER)));
}

TEST_F(AccountRulesClientsTest, AClientGuessingAcrossAddressesIsThrottledAndForgivenInTime) {
    Register("device-1", "ann@example.com", OWNER);
    std::vector<std::optional<Code>> codes;
    // None of these addresses has an account, so only the client's own count can bring on the
    // refusals.
    for (int attempt = 0; attempt < 7; ++attempt) {
        codes.push_back(CodeOf(LoginWithEmail("user" + std::to_string(attempt) + "@example.com",
                                              "wrong guess", ATTACKER)));
    }
    std::vector<std::optional<Code>> expected(5, Code::AccountNotFound);
    expected.resize(7, Code::TooManyAttempts);
    EXPECT_EQ(codes, expected);
    // While its wait lasts, not even a right password is checked for that client.
    EXPECT_EQ(CodeOf(LoginWithEmail("ann@example.com", PASSWORD, ATTACKER)), Code::TooManyAttempts);
    // The fifth failure set a wait of 1 s. Had the refused attempts counted as failures too, the
    // wait would have grown to 2 s or more and the next login would still be refused.
    clock.now += std::chrono::seconds(1);
    EXPECT_FALSE(CodeOf(LoginWithEmail("ann@example.com", PASSWORD, ATTACKER)));
}

class AccountRulesCapsTest : public AccountRulesClientsTest {
protected:
    // Static because it runs to make the base constructor's argument, before any base part of the
    // object exists. The account's cap of 2 sessions lies below the client's 5, so one device
    // reaches the first and three devices are needed to reach the second.
    static AccountSettings Capped() {
        AccountSettings settings;
        settings.mostCreationsPerClient = 3;
        settings.creationWindow = std::chrono::minutes(10);
        settings.mostSessionsPerClient = 5;
        settings.mostSessionsPerAccount = 2;
        settings.ticketLifetime = std::chrono::hours(1);
        return settings;
    }
    AccountRulesCapsTest() : AccountRulesClientsTest(Capped()) {}
};

TEST_F(AccountRulesCapsTest, NewAccountsPerClientAreCappedWithinTheWindow) {
    for (int device = 0; device < 3; ++device) {
        EXPECT_FALSE(CodeOf(LoginWithDevice("device-" + std::to_string(device), ATTACKER)));
    }
    // The refusal must leave no account for device-3 and use up no session. The client's logins
    // that succeed in this test come to five, exactly its session cap, as the one-hour tickets
    // outlast the ten-minute window.
    EXPECT_EQ(CodeOf(LoginWithDevice("device-3", ATTACKER)), Code::LimitReached);
    // A known device still logs in, and another client still creates accounts.
    EXPECT_FALSE(CodeOf(LoginWithDevice("device-0", ATTACKER)));
    EXPECT_FALSE(CodeOf(LoginWithDevice("device-4", OWNER)));
    // Stepping by exactly the window checks its edge: a creation made ten minutes ago no longer
    // counts.
    clock.now += std::chrono::minutes(10);
    EXPECT_FALSE(CodeOf(LoginWithDevice("device-3", ATTACKER)));
}

TEST_F(AccountRulesCapsTest, OpenSessionsAreCappedPerAccountAndPerClientUntilTheyExpire) {
    EXPECT_FALSE(CodeOf(LoginWithDevice("device-1", OWNER)));
    EXPECT_FALSE(CodeOf(LoginWithDevice("device-1", OWNER)));
    const auto third = LoginWithDevice("device-1", OWNER);
    ASSERT_EQ(CodeOf(third), Code::LimitReached);
    // Both session caps answer with LimitReached, so only the message tells which of them refused
    // the login.
    EXPECT_NE(std::get<AccountServiceError>(third).errorMessage.find("this account"),
              std::string::npos);

    EXPECT_FALSE(CodeOf(LoginWithDevice("device-2", OWNER)));
    EXPECT_FALSE(CodeOf(LoginWithDevice("device-2", OWNER)));
    // This is the client's fifth open session. It succeeds only if the refused third login of
    // device-1 took no place in the client's count.
    EXPECT_FALSE(CodeOf(LoginWithDevice("device-3", OWNER)));
    // The account of device-3 has one open session, below its cap of 2, so this refusal can come
    // only from the client's cap of 5.
    const auto sixth = LoginWithDevice("device-3", OWNER);
    ASSERT_EQ(CodeOf(sixth), Code::LimitReached);
    EXPECT_NE(std::get<AccountServiceError>(sixth).errorMessage.find("network address"),
              std::string::npos);

    // One hour is the ticket lifetime, so all five sessions expire at this very moment and free
    // both the account's places and the client's.
    clock.now += std::chrono::hours(1);
    EXPECT_FALSE(CodeOf(LoginWithDevice("device-1", OWNER)));
}

} // namespace
} // namespace Tessel::Platform::Accounts
