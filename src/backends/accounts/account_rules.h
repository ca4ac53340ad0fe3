// The account rules: every operation of the account service, checked, answered and stored
// through the storage interface. They know no transport and no database, so the embedded service
// and a server host them unchanged. Each operation answers at once with a result or an error;
// a host runs one operation at a time.
#pragma once

#include "backends/accounts/account_clock.h"
#include "backends/accounts/account_log.h"
#include "backends/accounts/account_secrets.h"
#include "backends/accounts/account_storage.h"
#include "backends/accounts/login_throttle.h"
#include "backends/accounts/social_token_verifier.h"
#include "platform/account_service.h"

#include <chrono>
#include <string>
#include <string_view>
#include <variant>

namespace Tessel::Platform::Accounts {

template <class Result>
using AccountOutcome = std::variant<Result, AccountServiceError>;

struct AccountSettings {
    std::string titleId = "tessel"; // the only title whose requests are answered
    std::chrono::seconds ticketLifetime{24 * 60 * 60};
    LoginThrottle throttle;
};

// What the rules work with; every reference must outlive the rules.
struct AccountServices {
    AccountStorage& storage;
    const AccountClock& clock;
    AccountRandom& random;
    SocialTokenVerifier& facebook;
    SocialTokenVerifier& google;
    AccountLog log;
};

class AccountRules {
public:
    AccountRules(AccountSettings settings, const IdentifierKey& identifierKey,
                 AccountServices services);

    // Each answer is the result or the error the caller must pass on.
    [[nodiscard]] AccountOutcome<LoginResult>
    LoginWithCustomId(const LoginWithCustomIdRequest& request);
    [[nodiscard]] AccountOutcome<LoginResult>
    LoginWithEmailAddress(const LoginWithEmailAddressRequest& request);
    [[nodiscard]] AccountOutcome<LoginResult>
    LoginWithDeviceId(const LoginWithDeviceIdRequest& request);
    [[nodiscard]] AccountOutcome<LoginResult>
    LoginWithFacebook(const LoginWithFacebookRequest& request);
    [[nodiscard]] AccountOutcome<LoginResult>
    LoginWithGoogleAccount(const LoginWithGoogleAccountRequest& request);
    [[nodiscard]] AccountOutcome<AddUsernamePasswordResult>
    AddUsernamePassword(const AddUsernamePasswordRequest& request);
    [[nodiscard]] AccountOutcome<LinkCustomIdResult>
    LinkCustomId(const LinkCustomIdRequest& request);
    [[nodiscard]] AccountOutcome<UnlinkDeviceIdResult>
    UnlinkDeviceId(const UnlinkDeviceIdRequest& request);
    // The account id of the live session the ticket is, or the refusal: how another service of
    // the same host learns who presents a ticket.
    [[nodiscard]] AccountOutcome<std::string> CheckSessionTicket(std::string_view ticket);

private:
    // Finds the account of the identity, or creates one for it when `createAccount` is set.
    [[nodiscard]] AccountOutcome<LoginResult> LoginWithIdentity(IdentityKind kind,
                                                                std::string_view identifier,
                                                                bool createAccount,
                                                                const InfoRequestParameters& info);
    [[nodiscard]] AccountOutcome<LoginResult>
    LoginWithSocialToken(SocialTokenVerifier& verifier, IdentityKind kind, std::string_view titleId,
                         std::string_view token, bool createAccount,
                         const InfoRequestParameters& info);
    // Opens a session on the account and fills the result.
    AccountOutcome<LoginResult> OpenSession(const AccountRecord& account, bool newlyCreated,
                                            const InfoRequestParameters& info);
    // The account whose live session the ticket is, or the refusal.
    AccountOutcome<AccountRecord> AccountOfTicket(std::string_view ticket);
    // A wrong password: counts it and sets the wait before the next attempt.
    void CountFailedLogin(const AccountRecord& account);

    // Nothing when the title id is this service's; else the refusal.
    std::optional<AccountServiceError> CheckTitle(std::string_view titleId) const;
    AccountServiceError ServiceFailure(std::string_view what) const;
    void Log(std::string_view line) const;

    AccountSettings settings_;
    IdentifierKey identifierKey_;
    AccountServices services_;
};

} // namespace Tessel::Platform::Accounts
