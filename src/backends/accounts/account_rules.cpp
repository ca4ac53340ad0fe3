/*
 * Answers logins, ticket checks and identifier links using the storage, clock, random source,
 * client counts and sign-in verifiers handed in as services. Each login checks its fields and
 * meets the others in LoginWithIdentity, which hashes the identifier, finds the linked account or
 * creates one, and ends in OpenSession. The operations of a logged-in player start from
 * AccountOfTicket instead, which leads from a ticket back to its account. Refusals and storage
 * failures are returned as values of the outcome; the constructor throws when libsodium cannot
 * start.
 */
#include "backends/accounts/account_rules.h"

#include "backends/accounts/account_errors.h"
#include "backends/accounts/request_limits.h"

#include <array>
#include <sodium.h>
#include <stdexcept>
#include <utility>

namespace Tessel::Platform::Accounts {

namespace {

constexpr std::size_t ACCOUNT_ID_SIZE = 8; // random bytes, 16 characters as text
// A new account id that collides with an existing one is drawn again, this many times at most.
constexpr int ACCOUNT_ID_ATTEMPTS = 4;

AccountServiceError Malformed(std::string_view message) {
    return MakeAccountError(AccountErrorCode::InvalidRequest, message);
}

} // namespace

AccountRules::AccountRules(AccountSettings settings, const IdentifierKey& identifierKey,
                           AccountServices services)
    : settings_(std::move(settings)), identifierKey_(identifierKey),
      services_(std::move(services)) {
    if (sodium_init() < 0) {
        throw std::runtime_error("the cryptographic library could not start");
    }
}

AccountOutcome<LoginResult> AccountRules::LoginWithCustomId(const LoginWithCustomIdRequest& request,
                                                            ClientAddress client) {
    // The title is compared first, so a request for another title costs no hash and no lookup.
    if (auto refused = CheckTitle(request.titleId)) {
        return *refused;
    }
    if (!IsFieldWithin(request.customId, MAX_IDENTIFIER_LENGTH)) {
        return Malformed("The custom identifier is missing or too long");
    }
    return LoginWithIdentity(IdentityKind::CustomId, request.customId, request.createAccount,
                             request.infoRequestParameters, client);
}

AccountOutcome<LoginResult> AccountRules::LoginWithDeviceId(const LoginWithDeviceIdRequest& request,
                                                            ClientAddress client) {
    if (auto refused = CheckTitle(request.titleId)) {
        return *refused;
    }
    if (!IsFieldWithin(request.deviceId, MAX_IDENTIFIER_LENGTH)) {
        return Malformed("The device identifier is missing or too long");
    }
    // The model and the system describe the device for the request only; they are not kept.
    if (request.deviceModel.size() > MAX_DEVICE_TEXT_LENGTH ||
        request.operatingSystem.size() > MAX_DEVICE_TEXT_LENGTH) {
        return Malformed("The device model or operating system is too long");
    }
    // The kind goes into both the hash and the lookup, so the same text sent as a device
    // identifier and as a custom identifier names two separate identities.
    return LoginWithIdentity(IdentityKind::DeviceId, request.deviceId, request.createAccount,
                             request.infoRequestParameters, client);
}

AccountOutcome<LoginResult> AccountRules::LoginWithFacebook(const LoginWithFacebookRequest& request,
                                                            ClientAddress client) {
    return LoginWithSocialToken(services_.facebook, IdentityKind::Facebook, request.titleId,
                                request.accessToken, request.createAccount,
                                request.infoRequestParameters, client);
}

AccountOutcome<LoginResult>
AccountRules::LoginWithGoogleAccount(const LoginWithGoogleAccountRequest& request,
                                     ClientAddress client) {
    return LoginWithSocialToken(services_.google, IdentityKind::Google, request.titleId,
                                request.serverAuthCode, request.createAccount,
                                request.infoRequestParameters, client);
}

// Both social logins come here and differ only in verifier and kind. The token merely proves who
// the player is: what is hashed and linked is the user id the verifier gives back, so a later
// token of the same user leads to the same account.
AccountOutcome<LoginResult>
AccountRules::LoginWithSocialToken(SocialTokenVerifier& verifier, IdentityKind kind,
                                   std::string_view titleId, std::string_view token,
                                   bool createAccount, const InfoRequestParameters& info,
                                   ClientAddress client) {
    if (auto refused = CheckTitle(titleId)) {
        return *refused;
    }
    // Checked before the verifier runs, so an empty or overlong token never reaches it.
    if (!IsFieldWithin(token, MAX_SOCIAL_TOKEN_LENGTH)) {
        return Malformed("The sign-in token is missing or too long");
    }
    SocialVerification verification = verifier.Verify(token);
    // The verifier's own error goes to the caller unchanged.
    if (auto* refused = std::get_if<AccountServiceError>(&verification)) {
        return std::move(*refused);
    }
    const std::string& userId = std::get<std::string>(verification);
    // The user id comes from the verifier, not from the request, so a bad one is nothing the
    // player could correct: the answer is UnknownError instead of InvalidRequest, and the log line
    // leaves the id itself out.
    if (!IsFieldWithin(userId, MAX_SOCIAL_USER_ID_LENGTH)) {
        Log("a sign-in verifier gave an unusable user id");
        return MakeAccountError(AccountErrorCode::UnknownError, "The sign-in could not be checked");
    }
    return LoginWithIdentity(kind, userId, createAccount, info, client);
}

// Tries the account already linked to the identifier, then creates one if the request allows it. A
// returning player is answered before the creation count is touched, so a client that has used up
// its new accounts can still log into existing ones.
AccountOutcome<LoginResult>
AccountRules::LoginWithIdentity(IdentityKind kind, std::string_view identifier, bool createAccount,
                                const InfoRequestParameters& info, ClientAddress client) {
    const std::string hash = HashIdentifier(identifierKey_, kind, identifier);
    if (auto linked = LoginToLinkedAccount(kind, hash, info, client)) {
        return std::move(*linked);
    }
    if (!createAccount) {
        return MakeAccountError(AccountErrorCode::AccountNotFound,
                                "No account has this identifier");
    }
    // Taken once per login and outside the loop below, so drawing another account id does not
    // count as another creation. Conflict means here that the client's allowance is spent: with a
    // limit of 5, the sixth creation within the window is refused.
    switch (services_.clients.TakeAccountCreation(client, services_.clock.Now(),
                                                  settings_.mostCreationsPerClient,
                                                  settings_.creationWindow)) {
    case StorageResult::Done:
        break;
    case StorageResult::Conflict:
        Log("refused a new account: client " + std::string(client) + " created " +
            std::to_string(settings_.mostCreationsPerClient) + " within " +
            std::to_string(settings_.creationWindow.count()) + " s");
        return MakeAccountError(AccountErrorCode::LimitReached,
                                "Too many new accounts come from this network address; try "
                                "again later");
    case StorageResult::Failed:
        return ServiceFailure("count the new accounts of a client");
    }
    // A Conflict from CreateAccount does not say whether the account id or the identity was
    // already there. The lookup at the end of each pass tells them apart: an owner found means the
    // identity was taken and that account is logged into, none found means the id clashed and the
    // next pass draws a new one.
    for (int attempt = 0; attempt < ACCOUNT_ID_ATTEMPTS; ++attempt) {
        std::array<unsigned char, ACCOUNT_ID_SIZE> bytes{};
        services_.random.Fill(bytes);
        // Only the id is set, which is enough for OpenSession: it reads nothing else but the user
        // name, and that keeps its default on a new account.
        AccountRecord account;
        account.accountId = HexText(bytes);
        const StorageResult created =
            services_.storage.CreateAccount(account.accountId, kind, hash, services_.clock.Now());
        if (created == StorageResult::Done) {
            Log("created account " + account.accountId);
            return OpenSession(account, true, info, client);
        }
        if (created == StorageResult::Failed) {
            return ServiceFailure("create an account");
        }
        // The identity may have been linked meanwhile by a login racing this one, here or on
        // another host: that account is the one to log into.
        if (auto linked = LoginToLinkedAccount(kind, hash, info, client)) {
            return std::move(*linked);
        }
    }
    // Repeated conflicts: the identifier was linked meanwhile, or the random source is broken.
    return ServiceFailure("create an account without conflicts");
}

// An empty optional means one thing only, that no account has the identity, and it is the caller's
// leave to create one. A failed lookup must therefore come back as an error: taken for "not
// found", it would start a new account for a player who may already have one.
std::optional<AccountOutcome<LoginResult>>
AccountRules::LoginToLinkedAccount(IdentityKind kind, const std::string& identityHash,
                                   const InfoRequestParameters& info, ClientAddress client) {
    StorageLookup<std::string> owner = services_.storage.FindIdentityOwner(kind, identityHash);
    if (owner.failed) {
        return ServiceFailure("find the account of an identifier");
    }
    if (!owner.found) {
        return std::nullopt;
    }
    StorageLookup<AccountRecord> account = services_.storage.FindAccount(*owner.found);
    // An identity that names an account the storage does not find is a failure too. An empty
    // optional here would send the caller on to create an account for an identity that is still
    // linked.
    if (account.failed || !account.found) {
        return ServiceFailure("read the account of an identifier");
    }
    return OpenSession(*account.found, false, info, client);
}

// Checks the account's limit and then the client's before a ticket is made, so a login refused by
// either stores no session.
AccountOutcome<LoginResult> AccountRules::OpenSession(const AccountRecord& account,
                                                      bool newlyCreated,
                                                      const InfoRequestParameters& info,
                                                      ClientAddress client) {
    const std::chrono::seconds now = services_.clock.Now();
    // A failure here is logged and the login goes on, because nothing below relies on the
    // clean-up: the count is given the current time as well, and AccountOfTicket compares the
    // expiry itself.
    if (services_.storage.RemoveExpiredSessions(now) == StorageResult::Failed) {
        Log("could not forget expired sessions");
    }
    const StorageLookup<int> open = services_.storage.CountOpenSessions(account.accountId, now);
    if (open.failed || !open.found) {
        return ServiceFailure("count the sessions of an account");
    }
    // The setting is the highest number that may be open, so reaching it already refuses. With a
    // limit of 10, a login that finds 9 open becomes the tenth, and one that finds 10 is turned
    // away.
    if (*open.found >= settings_.mostSessionsPerAccount) {
        Log("refused a session: account " + account.accountId + " has " +
            std::to_string(*open.found) + " open");
        return MakeAccountError(AccountErrorCode::LimitReached,
                                "Too many sessions are open on this account; try again later");
    }
    // One expiry serves both the client's count and the stored session, so the two run out in the
    // same second: at time 1000 with a lifetime of 3600, both get 4600.
    const std::chrono::seconds expiresAt = now + settings_.ticketLifetime;
    switch (
        services_.clients.TakeSession(client, now, expiresAt, settings_.mostSessionsPerClient)) {
    case StorageResult::Done:
        break;
    case StorageResult::Conflict:
        Log("refused a session: client " + std::string(client) + " has " +
            std::to_string(settings_.mostSessionsPerClient) + " open");
        return MakeAccountError(AccountErrorCode::LimitReached,
                                "Too many sessions are open from this network address; try "
                                "again later");
    case StorageResult::Failed:
        return ServiceFailure("count the sessions of a client");
    }
    LoginResult result;
    result.accountId = account.accountId;
    result.sessionTicket = NewSessionTicket(services_.random);
    result.newlyCreated = newlyCreated;
    // The name is given only on request; otherwise the field keeps its default.
    if (info.getUserAccountInfo) {
        result.userName = account.userName;
    }
    // The storage gets the hash of the ticket, and the ticket itself leaves only in the result.
    // The result must not be returned unless the session was stored, or the player would hold a
    // ticket that AccountOfTicket refuses. Anything but Done, a Conflict included, therefore ends
    // the login.
    if (services_.storage.AddSession(HashSessionTicket(result.sessionTicket), account.accountId,
                                     expiresAt) != StorageResult::Done) {
        return ServiceFailure("open a session");
    }
    return result;
}

// Finds the session by the ticket's hash, then the account by the session. A misshapen, unknown or
// expired ticket and one whose account is gone all get the same answer, since the remedy is the
// same: log in again. A storage failure is answered differently, so that a passing fault does not
// tell a player that the session is over.
AccountOutcome<AccountRecord> AccountRules::AccountOfTicket(std::string_view ticket) {
    const auto refused = [] {
        return MakeAccountError(AccountErrorCode::SessionTicketRefused,
                                "The session is not valid; log in again");
    };
    // Text that cannot be a ticket is turned away before it costs a hash and a lookup.
    if (!IsSessionTicketShaped(ticket)) {
        return refused();
    }
    StorageLookup<SessionRecord> session = services_.storage.FindSession(HashSessionTicket(ticket));
    if (session.failed) {
        return ServiceFailure("find a session");
    }
    // The session is already over in its expiry second: one that expires at 4600 is accepted at
    // 4599 and refused at 4600.
    if (!session.found || session.found->expiresAt <= services_.clock.Now()) {
        return refused();
    }
    StorageLookup<AccountRecord> account = services_.storage.FindAccount(session.found->accountId);
    if (account.failed) {
        return ServiceFailure("read the account of a session");
    }
    if (!account.found) {
        return refused();
    }
    return std::move(*account.found);
}

// Gives out the account id alone. The check writes nothing, so using a ticket does not lengthen
// its session.
AccountOutcome<std::string> AccountRules::CheckSessionTicket(std::string_view ticket) {
    AccountOutcome<AccountRecord> account = AccountOfTicket(ticket);
    if (auto* error = std::get_if<AccountServiceError>(&account)) {
        return std::move(*error);
    }
    return std::move(std::get<AccountRecord>(account).accountId);
}

// Links a custom identifier to the ticket's account. If account B holds the identifier and A asks
// for it, A is refused without forceLink and takes it over with forceLink.
AccountOutcome<LinkCustomIdResult> AccountRules::LinkCustomId(const LinkCustomIdRequest& request) {
    AccountOutcome<AccountRecord> account = AccountOfTicket(request.sessionTicket);
    if (auto* refused = std::get_if<AccountServiceError>(&account)) {
        return std::move(*refused);
    }
    // Refers into `account`, which must stay in place and not be moved from until the last use of
    // this name.
    const std::string& accountId = std::get<AccountRecord>(account).accountId;
    if (!IsFieldWithin(request.customId, MAX_IDENTIFIER_LENGTH)) {
        return Malformed("The custom identifier is missing or too long");
    }
    const std::string hash =
        HashIdentifier(identifierKey_, IdentityKind::CustomId, request.customId);
    StorageLookup<std::string> owner =
        services_.storage.FindIdentityOwner(IdentityKind::CustomId, hash);
    if (owner.failed) {
        return ServiceFailure("find the account of an identifier");
    }
    // Linking what is already linked succeeds without a write, so a client may repeat the request.
    if (owner.found && *owner.found == accountId) {
        return LinkCustomIdResult{};
    }
    if (owner.found && !request.forceLink) {
        return MakeAccountError(AccountErrorCode::IdentifierLinkedElsewhere,
                                "The custom identifier belongs to another account");
    }
    // The lookup above can be out of date by the time of the write, so the storage is told whose
    // link it may replace. Without forceLink a link made in between comes back as Conflict and is
    // not overwritten.
    const IdentityTaking taking =
        request.forceLink ? IdentityTaking::FromAnyAccount : IdentityTaking::FromNoOne;
    switch (services_.storage.LinkIdentity(IdentityKind::CustomId, hash, accountId, taking)) {
    case StorageResult::Done:
        break;
    case StorageResult::Conflict:
        // Linked to another account since it was looked up, perhaps by another host.
        return MakeAccountError(AccountErrorCode::IdentifierLinkedElsewhere,
                                "The custom identifier belongs to another account");
    case StorageResult::Failed:
        return ServiceFailure("link a custom identifier");
    }
    // An owner is left here only when it was another account and forceLink was set, so this was a
    // move and not a first link.
    if (owner.found) {
        Log("moved a custom identifier from account " + *owner.found + " to " + accountId);
    }
    return LinkCustomIdResult{};
}

AccountOutcome<UnlinkDeviceIdResult>
AccountRules::UnlinkDeviceId(const UnlinkDeviceIdRequest& request) {
    AccountOutcome<AccountRecord> account = AccountOfTicket(request.sessionTicket);
    if (auto* refused = std::get_if<AccountServiceError>(&account)) {
        return std::move(*refused);
    }
    if (!IsFieldWithin(request.deviceId, MAX_IDENTIFIER_LENGTH)) {
        return Malformed("The device identifier is missing or too long");
    }
    const std::string hash =
        HashIdentifier(identifierKey_, IdentityKind::DeviceId, request.deviceId);
    // The account id goes along so that a player can unlink only a device of their own. A device
    // of another account and one linked nowhere get the same answer.
    switch (services_.storage.UnlinkIdentity(IdentityKind::DeviceId, hash,
                                             std::get<AccountRecord>(account).accountId)) {
    case StorageResult::Done:
        return UnlinkDeviceIdResult{};
    case StorageResult::Conflict:
        return MakeAccountError(AccountErrorCode::IdentifierNotLinked,
                                "The device is not linked to this account");
    case StorageResult::Failed:
        break;
    }
    return ServiceFailure("unlink a device identifier");
}

// An empty optional means the title is accepted. A missing, overlong or different title is refused
// with one and the same message.
std::optional<AccountServiceError> AccountRules::CheckTitle(std::string_view titleId) const {
    if (!IsFieldWithin(titleId, MAX_TITLE_ID_LENGTH) || titleId != settings_.titleId) {
        return Malformed("The title identifier is missing or not this service's");
    }
    return std::nullopt;
}

// `what` completes the log line "could not ...", so it has to begin with a verb, as in "open a
// session". The caller gets only a general message, and the step that failed is named in the log
// alone.
AccountServiceError AccountRules::ServiceFailure(std::string_view what) const {
    Log("could not " + std::string(what));
    return MakeAccountError(AccountErrorCode::UnknownError,
                            "The account service could not complete the request");
}

void AccountRules::Log(std::string_view line) const {
    // Calling an empty std::function throws std::bad_function_call, so without this test a host
    // that sets no log would get an exception in place of an answer.
    if (services_.log) {
        services_.log(line);
    }
}

} // namespace Tessel::Platform::Accounts
