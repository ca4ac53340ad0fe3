// The e-mail side of the account rules: logging in with an address and password, adding them to
// an account, and slowing down the guessing of passwords, by account and by client.
#include "backends/accounts/account_errors.h"
#include "backends/accounts/account_rules.h"
#include "backends/accounts/email_address.h"
#include "backends/accounts/request_limits.h"

#include <array>
#include <string>
#include <utility>

namespace Tessel::Platform::Accounts {

namespace {

// Both limits are included, and size() counts bytes, so a character encoded in two bytes counts as
// two.
bool IsPasswordWithinRules(std::string_view password) {
    return password.size() >= MIN_PASSWORD_LENGTH && password.size() <= MAX_PASSWORD_LENGTH;
}

AccountServiceError InvalidEmailAddress() {
    return MakeAccountError(AccountErrorCode::InvalidEmailAddress,
                            "The e-mail address is not valid");
}

// Callers pass the time left, not the time at which the wait ends, and only while it is above
// zero.
AccountServiceError TooManyAttempts(std::chrono::seconds wait) {
    return MakeAccountError(AccountErrorCode::TooManyAttempts,
                            "Too many wrong passwords; try again in " +
                                std::to_string(wait.count()) + " seconds");
}

AccountServiceError InvalidPassword() {
    return MakeAccountError(AccountErrorCode::InvalidPassword,
                            "The password must be " + std::to_string(MIN_PASSWORD_LENGTH) + " to " +
                                std::to_string(MAX_PASSWORD_LENGTH) + " characters long");
}

} // namespace

AccountOutcome<LoginResult>
AccountRules::LoginWithEmailAddress(const LoginWithEmailAddressRequest& request,
                                    ClientAddress client) {
    if (auto refused = CheckTitle(request.titleId)) {
        return *refused;
    }
    // AddUsernamePassword stores the address in the form the same function gives, so the lookup
    // below compares like with like.
    const std::optional<std::string> address = NormaliseEmailAddress(request.email);
    if (!address) {
        return InvalidEmailAddress();
    }
    // AddUsernamePassword applies the same limits, so a password outside them cannot have been set
    // there. It is refused before any hashing and is not counted as a failed login.
    if (!IsPasswordWithinRules(request.password)) {
        return InvalidPassword();
    }
    // While a wait lasts the password is not even checked, so waiting is the only way on.
    const std::chrono::seconds now = services_.clock.Now();
    // The ledger has to report a state even for a client without failures: an absent state is
    // answered as a service failure, just like a failed read, and the login goes no further.
    const StorageLookup<ClientLoginState> standing = services_.clients.LoginState(client, now);
    if (standing.failed || !standing.found) {
        return ServiceFailure("read the failed logins of a client");
    }
    // The wait is over in the very second it names: with nextLoginAllowedAt at 130, a request at
    // 100 is told to wait 30 seconds, and one at 130 goes on.
    if (now < standing.found->nextLoginAllowedAt) {
        return TooManyAttempts(standing.found->nextLoginAllowedAt - now);
    }
    StorageLookup<AccountRecord> account = services_.storage.FindAccountByEmail(*address);
    if (account.failed) {
        return ServiceFailure("find the account of an e-mail address");
    }
    // The account's own wait holds back only clients that have been failing, so that wrong
    // passwords sent from elsewhere never lock the owner out.
    if (account.found && standing.found->failedLogins > 0 &&
        now < account.found->nextLoginAllowedAt) {
        return TooManyAttempts(account.found->nextLoginAllowedAt - now);
    }
    // An address without an account has the password checked all the same, against a hash
    // nobody knows the password of: both answers take as long and read the same, so they do
    // not tell which addresses have accounts.
    const bool hasPassword = account.found && account.found->passwordHash;
    // An empty result means the check could not be carried out, which differs from a wrong
    // password: it ends in a service failure and counts against neither the client nor the
    // account.
    const std::optional<bool> matches = services_.passwords.Verify(
        hasPassword ? *account.found->passwordHash : DummyPasswordHash(), request.password);
    if (!matches) {
        return ServiceFailure("check a password");
    }
    // Testing hasPassword again matters, since a match against the dummy hash must never open a
    // session. It also guarantees that account.found is set in the code after this block.
    if (!hasPassword || !*matches) {
        // The client is charged for unknown addresses as well, while an account can be charged
        // only if the address has one. The answer is the same in both cases.
        CountClientFailure(client, now);
        if (account.found) {
            CountFailedLogin(*account.found, now);
        }
        return MakeAccountError(AccountErrorCode::AccountNotFound,
                                "No account has this e-mail address and password");
    }
    // A right password clears the count and the wait together. The write is skipped when the count
    // read above was zero, and its failure is only logged, because the password has already proved
    // right.
    if (account.found->failedLogins != 0 &&
        services_.storage.SetLoginThrottle(account.found->accountId, 0, std::chrono::seconds(0)) !=
            StorageResult::Done) {
        Log("could not reset the failed logins of account " + account.found->accountId);
    }
    if (standing.found->failedLogins != 0 &&
        services_.clients.ForgetFailedLogins(client) != StorageResult::Done) {
        Log("could not reset the failed logins of client " + std::string(client));
    }
    // The failure counts are already cleared here, even if OpenSession then refuses because the
    // account or the client has too many open sessions.
    return OpenSession(*account.found, false, request.infoRequestParameters, client);
}

// Works in two storage steps: the first raises the count and returns the new total, the second
// stores the wait that the throttle derives from that total. The total comes from storage rather
// than from `account`, whose count was read before the password check and may be behind when
// several logins fail at once.
void AccountRules::CountFailedLogin(const AccountRecord& account, std::chrono::seconds now) {
    const StorageLookup<int> counted = services_.storage.CountFailedLogin(account.accountId);
    if (counted.failed || !counted.found) {
        Log("could not count a failed login of account " + account.accountId);
        return;
    }
    const int failures = *counted.found;
    const std::chrono::seconds wait = settings_.throttle.WaitAfter(failures);
    Log("wrong password for account " + account.accountId + " (" + std::to_string(failures) +
        " in a row" +
        (wait.count() > 0 ? ", next attempt in " + std::to_string(wait.count()) + " s)" : ")"));
    // No wait means nothing more to store, as the count is already raised. Otherwise the end of
    // the wait is stored as a point in time: a wait of 30 seconds counted at 1000 is stored as
    // 1030, which LoginWithEmailAddress compares with its clock.
    if (wait.count() > 0 && services_.storage.SetLoginThrottle(account.accountId, failures,
                                                               now + wait) != StorageResult::Done) {
        Log("could not set the wait of account " + account.accountId);
    }
}

// Unlike the account's count, this is a single call: the ledger is handed the throttle and returns
// the state with the new count and wait already in it. If it fails, the login is still answered as
// a wrong one.
void AccountRules::CountClientFailure(ClientAddress client, std::chrono::seconds now) {
    const StorageLookup<ClientLoginState> counted =
        services_.clients.CountFailedLogin(client, now, settings_.clientThrottle);
    if (counted.failed || !counted.found) {
        Log("could not count a failed login of client " + std::string(client));
        return;
    }
    // Failures that bring no wait are not logged here.
    if (counted.found->nextLoginAllowedAt > now) {
        Log("client " + std::string(client) + " gave " +
            std::to_string(counted.found->failedLogins) +
            " wrong e-mail logins in a row, next attempt in " +
            std::to_string((counted.found->nextLoginAllowedAt - now).count()) + " s");
    }
}

const std::string& AccountRules::DummyPasswordHash() {
    // Requests may run on several threads; call_once lets one of them make the hash while the
    // others wait, and the string is not changed afterwards, so the returned reference can be read
    // without a lock.
    std::call_once(dummyPasswordHashMade_, [this] {
        // The 16 random bytes become a password of 32 hexadecimal characters, which is handed to
        // the hasher and not kept.
        std::array<unsigned char, 16> bytes{};
        services_.random.Fill(bytes);
        if (std::optional<std::string> hash = services_.passwords.Hash(HexText(bytes))) {
            dummyPasswordHash_ = std::move(*hash);
        } else {
            Log("could not make the hash that unknown addresses are checked against");
        }
    });
    return dummyPasswordHash_;
}

AccountOutcome<AddUsernamePasswordResult>
AccountRules::AddUsernamePassword(const AddUsernamePasswordRequest& request) {
    // The account to change comes from the session ticket alone; the request cannot name another
    // one.
    AccountOutcome<AccountRecord> account = AccountOfTicket(request.sessionTicket);
    if (auto* refused = std::get_if<AccountServiceError>(&account)) {
        return std::move(*refused);
    }
    const AccountRecord& owner = std::get<AccountRecord>(account);
    if (!IsFieldWithin(request.userName, MAX_USER_NAME_LENGTH)) {
        return MakeAccountError(AccountErrorCode::InvalidRequest,
                                "The user name must be 1 to 64 characters long");
    }
    const std::optional<std::string> address = NormaliseEmailAddress(request.email);
    if (!address) {
        return InvalidEmailAddress();
    }
    if (!IsPasswordWithinRules(request.password)) {
        return InvalidPassword();
    }
    // Credentials can be added once, not replaced. Because the owner has no address past this
    // point, an account found by address below is taken to be another one.
    if (owner.emailAddress) {
        return MakeAccountError(AccountErrorCode::CredentialsAlreadySet,
                                "The account already has an e-mail address and password");
    }
    StorageLookup<AccountRecord> byAddress = services_.storage.FindAccountByEmail(*address);
    StorageLookup<AccountRecord> byName = services_.storage.FindAccountByUserName(request.userName);
    if (byAddress.failed || byName.failed) {
        return ServiceFailure("look for a taken e-mail address or user name");
    }
    if (byAddress.found) {
        return MakeAccountError(AccountErrorCode::EmailAddressNotAvailable,
                                "Another account has this e-mail address");
    }
    // The owner may already carry this user name, so finding the owner itself is no conflict.
    if (byName.found && byName.found->accountId != owner.accountId) {
        return MakeAccountError(AccountErrorCode::UserNameNotAvailable,
                                "Another account has this user name");
    }
    // Hashing comes after the checks that can refuse the request, so a refused one does not cost a
    // hash.
    const std::optional<std::string> passwordHash = services_.passwords.Hash(request.password);
    if (!passwordHash) {
        return ServiceFailure("hash a password");
    }
    // The lookups above serve to give a precise refusal early; the storage has the last word,
    // because another request can get in between them and this call.
    switch (services_.storage.SetCredentials(owner.accountId, request.userName, *address,
                                             *passwordHash)) {
    case StorageResult::Done:
        return AddUsernamePasswordResult{request.userName};
    case StorageResult::Conflict: {
        // Another request, perhaps on another host, set this account's credentials or took the
        // address or the name since they were looked up.
        StorageLookup<AccountRecord> current = services_.storage.FindAccount(owner.accountId);
        // The conflict does not say what clashed, so the account is read again. If it now has an
        // address, another request set its credentials first; otherwise, or if this read fails,
        // the answer names both the address and the user name.
        if (current.found && current.found->emailAddress) {
            return MakeAccountError(AccountErrorCode::CredentialsAlreadySet,
                                    "The account already has an e-mail address and password");
        }
        return MakeAccountError(AccountErrorCode::EmailAddressNotAvailable,
                                "Another account has this e-mail address or user name");
    }
    case StorageResult::Failed:
        break;
    }
    return ServiceFailure("store an e-mail address and password");
}

} // namespace Tessel::Platform::Accounts
