// The e-mail side of the account rules: logging in with an address and password, adding them to
// an account, and slowing down the guessing of passwords.
#include "backends/accounts/account_errors.h"
#include "backends/accounts/account_rules.h"
#include "backends/accounts/email_address.h"
#include "backends/accounts/request_limits.h"

#include <string>
#include <utility>

namespace Tessel::Platform::Accounts {

namespace {

bool IsPasswordWithinRules(std::string_view password) {
    return password.size() >= MIN_PASSWORD_LENGTH && password.size() <= MAX_PASSWORD_LENGTH;
}

AccountServiceError InvalidEmailAddress() {
    return MakeAccountError(AccountErrorCode::InvalidEmailAddress,
                            "The e-mail address is not valid");
}

AccountServiceError InvalidPassword() {
    return MakeAccountError(AccountErrorCode::InvalidPassword,
                            "The password must be " + std::to_string(MIN_PASSWORD_LENGTH) + " to " +
                                std::to_string(MAX_PASSWORD_LENGTH) + " characters long");
}

} // namespace

AccountOutcome<LoginResult>
AccountRules::LoginWithEmailAddress(const LoginWithEmailAddressRequest& request) {
    if (auto refused = CheckTitle(request.titleId)) {
        return *refused;
    }
    const std::optional<std::string> address = NormaliseEmailAddress(request.email);
    if (!address) {
        return InvalidEmailAddress();
    }
    if (!IsPasswordWithinRules(request.password)) {
        return InvalidPassword();
    }
    StorageLookup<AccountRecord> account = services_.storage.FindAccountByEmail(*address);
    if (account.failed) {
        return ServiceFailure("find the account of an e-mail address");
    }
    if (!account.found) {
        return MakeAccountError(AccountErrorCode::AccountNotFound,
                                "No account has this e-mail address");
    }
    // While a wait lasts the password is not even checked, so waiting is the only way on.
    const std::chrono::seconds now = services_.clock.Now();
    if (now < account.found->nextLoginAllowedAt) {
        const auto wait = account.found->nextLoginAllowedAt - now;
        return MakeAccountError(AccountErrorCode::TooManyAttempts,
                                "Too many wrong passwords; try again in " +
                                    std::to_string(wait.count()) + " seconds");
    }
    if (!account.found->passwordHash ||
        !VerifyPassword(*account.found->passwordHash, request.password)) {
        CountFailedLogin(*account.found);
        return MakeAccountError(AccountErrorCode::InvalidEmailOrPassword,
                                "Invalid e-mail address or password");
    }
    if (account.found->failedLogins != 0 &&
        services_.storage.SetLoginThrottle(account.found->accountId, 0, std::chrono::seconds(0)) !=
            StorageResult::Done) {
        Log("could not reset the failed logins of account " + account.found->accountId);
    }
    return OpenSession(*account.found, false, request.infoRequestParameters);
}

void AccountRules::CountFailedLogin(const AccountRecord& account) {
    const int failures = account.failedLogins + 1;
    const std::chrono::seconds wait = settings_.throttle.WaitAfter(failures);
    Log("wrong password for account " + account.accountId + " (" + std::to_string(failures) +
        " in a row" +
        (wait.count() > 0 ? ", next attempt in " + std::to_string(wait.count()) + " s)" : ")"));
    if (services_.storage.SetLoginThrottle(account.accountId, failures,
                                           services_.clock.Now() + wait) != StorageResult::Done) {
        Log("could not count a failed login of account " + account.accountId);
    }
}

AccountOutcome<AddUsernamePasswordResult>
AccountRules::AddUsernamePassword(const AddUsernamePasswordRequest& request) {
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
    if (byName.found && byName.found->accountId != owner.accountId) {
        return MakeAccountError(AccountErrorCode::UserNameNotAvailable,
                                "Another account has this user name");
    }
    const std::optional<std::string> passwordHash = HashPassword(request.password);
    if (!passwordHash) {
        return ServiceFailure("hash a password");
    }
    switch (services_.storage.SetCredentials(owner.accountId, request.userName, *address,
                                             *passwordHash)) {
    case StorageResult::Done:
        return AddUsernamePasswordResult{request.userName};
    case StorageResult::Conflict:
        // Another request took the address or the name since they were looked up.
        return MakeAccountError(AccountErrorCode::EmailAddressNotAvailable,
                                "Another account has this e-mail address or user name");
    case StorageResult::Failed:
        break;
    }
    return ServiceFailure("store an e-mail address and password");
}

} // namespace Tessel::Platform::Accounts
