// The account rules: every operation of the account service, checked, answered and stored
// through the storage interface. They know no transport and no database, so the embedded service
// and a server host them unchanged. Each operation answers at once with a result or an error;
// a host may run operations on several threads at once, with a storage, a ledger, a random
// source and a log that may be called so.
#pragma once

#include "backends/accounts/account_clock.h"
#include "backends/accounts/account_log.h"
#include "backends/accounts/account_secrets.h"
#include "backends/accounts/account_storage.h"
#include "backends/accounts/client_ledger.h"
#include "backends/accounts/login_throttle.h"
#include "backends/accounts/password_hasher.h"
#include "backends/accounts/social_token_verifier.h"
#include "platform/account_service.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace Tessel::Platform::Accounts {

template <class Result>
using AccountOutcome = std::variant<Result, AccountServiceError>;

struct AccountSettings {
    std::string titleId = "tessel"; // the only title whose requests are answered
    std::chrono::seconds ticketLifetime{24 * 60 * 60};
    LoginThrottle throttle;       // wrong passwords for one account, from clients already failing
    LoginThrottle clientThrottle; // wrong passwords and unknown addresses from one client
    // New accounts one client address may create within the window.
    int mostCreationsPerClient = 20;
    std::chrono::seconds creationWindow{60 * 60};
    int mostSessionsPerClient = 1000; // sessions open at once, opened from one client address
    int mostSessionsPerAccount = 100; // sessions open at once on one account
};

// The client of the embedded service: the device it runs on.
inline constexpr ClientAddress THIS_DEVICE = "";

// What the rules work with; every reference must outlive the rules.
struct AccountServices {
    AccountStorage& storage;
    const AccountClock& clock;
    AccountRandom& random;
    SocialTokenVerifier& facebook;
    SocialTokenVerifier& google;
    ClientLedger& clients;
    PasswordHasher& passwords;
    AccountLog log;
};

class AccountRules {
public:
    AccountRules(AccountSettings settings, const IdentifierKey& identifierKey,
                 AccountServices services);

    // Each answer is the result or the error the caller must pass on. `client` is where the
    // request came from: wrong passwords, new accounts and sessions are counted against it.
    [[nodiscard]] AccountOutcome<LoginResult>
    LoginWithCustomId(const LoginWithCustomIdRequest& request, ClientAddress client);
    [[nodiscard]] AccountOutcome<LoginResult>
    LoginWithEmailAddress(const LoginWithEmailAddressRequest& request, ClientAddress client);
    [[nodiscard]] AccountOutcome<LoginResult>
    LoginWithDeviceId(const LoginWithDeviceIdRequest& request, ClientAddress client);
    [[nodiscard]] AccountOutcome<LoginResult>
    LoginWithFacebook(const LoginWithFacebookRequest& request, ClientAddress client);
    [[nodiscard]] AccountOutcome<LoginResult>
    LoginWithGoogleAccount(const LoginWithGoogleAccountRequest& request, ClientAddress client);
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
    [[nodiscard]] AccountOutcome<LoginResult>
    LoginWithIdentity(IdentityKind kind, std::string_view identifier, bool createAccount,
                      const InfoRequestParameters& info, ClientAddress client);
    [[nodiscard]] AccountOutcome<LoginResult>
    LoginWithSocialToken(SocialTokenVerifier& verifier, IdentityKind kind, std::string_view titleId,
                         std::string_view token, bool createAccount,
                         const InfoRequestParameters& info, ClientAddress client);
    // A session for the client on the account the identity is linked to; nothing when it is
    // linked to none.
    std::optional<AccountOutcome<LoginResult>>
    LoginToLinkedAccount(IdentityKind kind, const std::string& identityHash,
                         const InfoRequestParameters& info, ClientAddress client);
    // Opens a session on the account for the client and fills the result; refused when the
    // account or the client holds as many open sessions as it may.
    AccountOutcome<LoginResult> OpenSession(const AccountRecord& account, bool newlyCreated,
                                            const InfoRequestParameters& info,
                                            ClientAddress client);
    // The account whose live session the ticket is, or the refusal.
    AccountOutcome<AccountRecord> AccountOfTicket(std::string_view ticket);
    // A wrong password for the account: counts it and sets the account's wait.
    void CountFailedLogin(const AccountRecord& account, std::chrono::seconds now);
    // A wrong password or an unknown address from the client: counts it and sets its wait.
    void CountClientFailure(ClientAddress client, std::chrono::seconds now);
    // The argon2id string of a password nobody knows, made once: an address without an account
    // has its password checked against it, so that its answer takes as long as a wrong password.
    const std::string& DummyPasswordHash();

    // Nothing when the title id is this service's; else the refusal.
    std::optional<AccountServiceError> CheckTitle(std::string_view titleId) const;
    AccountServiceError ServiceFailure(std::string_view what) const;
    void Log(std::string_view line) const;

    AccountSettings settings_;
    IdentifierKey identifierKey_;
    AccountServices services_;
    std::once_flag dummyPasswordHashMade_;
    std::string dummyPasswordHash_;
};

} // namespace Tessel::Platform::Accounts
