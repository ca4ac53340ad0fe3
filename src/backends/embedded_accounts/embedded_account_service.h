// The account service of the game's own process, needing no server: the account rules over an
// SQLite file in the data directory, or over a storage the host opened, such as a database that
// several servers share. Every call is answered before it returns, and comes from the device
// itself.
#pragma once

#include "backends/accounts/account_rules.h"
#include "backends/accounts/in_memory_client_ledger.h"
#include "backends/sqlite/sqlite_account_storage.h"
#include "backends/sqlite/store_opening.h"
#include "platform/account_service.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Tessel::Platform::EmbeddedAccounts {

inline constexpr std::string_view ACCOUNTS_DATABASE_FILE_NAME = "accounts.db";
// The secret key of the identifier hashes, readable by the player only.
inline constexpr std::string_view ACCOUNTS_KEY_FILE_NAME = "accounts.key";

struct [[nodiscard]] LoadedIdentifierKey {
    std::optional<Accounts::IdentifierKey> key; // none when it could not be had
    std::string error;
};

// The secret key of the identifier hashes in `directory`, made there when missing. Hosts that
// share one database must hold the same key: the file is copied to each.
LoadedIdentifierKey LoadIdentifierKey(const std::filesystem::path& directory);

class EmbeddedAccountService final : public AccountService {
public:
    struct Options {
        Accounts::AccountSettings settings;
        Accounts::AccountLog log;                      // the rules' lines and the storage's reports
        const Accounts::AccountClock* clock = nullptr; // none: the system clock; must outlive
        Accounts::AccountRandom* random = nullptr;     // none: the system's; must outlive
        std::unique_ptr<Accounts::SocialTokenVerifier> facebook; // none: not set up
        std::unique_ptr<Accounts::SocialTokenVerifier> google;   // none: not set up
        // Where the wrong passwords, new accounts and sessions of each client are counted;
        // none: a ledger of this process. Must outlive the service.
        Accounts::ClientLedger* clients = nullptr;
        // Where passwords are hashed and checked; none: on the calling thread. Must outlive the
        // service.
        Accounts::PasswordHasher* passwords = nullptr;
    };

    // Opens the accounts in `directory` (the data directory), creating the database and the
    // key file there when missing.
    static Sqlite::OpenResult<EmbeddedAccountService> Open(const std::filesystem::path& directory,
                                                           Options options);
    // The rules over `storage`, whose identifiers are hashed under `key`.
    static std::unique_ptr<EmbeddedAccountService>
    Create(std::unique_ptr<Accounts::AccountStorage> storage, const Accounts::IdentifierKey& key,
           Options options);

    void LoginWithCustomId(const LoginWithCustomIdRequest& request,
                           AccountSuccess<LoginResult> onSuccess, AccountFailure onError) override;
    void LoginWithEmailAddress(const LoginWithEmailAddressRequest& request,
                               AccountSuccess<LoginResult> onSuccess,
                               AccountFailure onError) override;
    void LoginWithDeviceId(const LoginWithDeviceIdRequest& request,
                           AccountSuccess<LoginResult> onSuccess, AccountFailure onError) override;
    void LoginWithFacebook(const LoginWithFacebookRequest& request,
                           AccountSuccess<LoginResult> onSuccess, AccountFailure onError) override;
    void LoginWithGoogleAccount(const LoginWithGoogleAccountRequest& request,
                                AccountSuccess<LoginResult> onSuccess,
                                AccountFailure onError) override;
    void AddUsernamePassword(const AddUsernamePasswordRequest& request,
                             AccountSuccess<AddUsernamePasswordResult> onSuccess,
                             AccountFailure onError) override;
    void LinkCustomId(const LinkCustomIdRequest& request,
                      AccountSuccess<LinkCustomIdResult> onSuccess,
                      AccountFailure onError) override;
    void UnlinkDeviceId(const UnlinkDeviceIdRequest& request,
                        AccountSuccess<UnlinkDeviceIdResult> onSuccess,
                        AccountFailure onError) override;

    // The account id of a live session ticket, or the refusal; answered at once.
    Accounts::AccountOutcome<std::string> CheckSessionTicket(std::string_view ticket) {
        return rules_.CheckSessionTicket(ticket);
    }

    // The rules themselves, for a host that serves other clients than this device and tells
    // the rules where each request comes from.
    Accounts::AccountRules& Rules() { return rules_; }

    // Where the accounts are kept, for the host's log; never a password.
    std::string StorageDescription() const { return storage_->Describe(); }

private:
    EmbeddedAccountService(std::unique_ptr<Accounts::AccountStorage> storage, Options options,
                           const Accounts::IdentifierKey& key);

    std::unique_ptr<Accounts::AccountStorage> storage_;
    std::unique_ptr<Accounts::SocialTokenVerifier> facebook_;
    std::unique_ptr<Accounts::SocialTokenVerifier> google_;
    std::unique_ptr<Accounts::AccountRandom> ownRandom_; // when none was given
    std::unique_ptr<Accounts::ClientLedger> ownClients_; // when none was given
    Accounts::InProcessPasswordHasher ownPasswords_;
    Accounts::AccountRules rules_;
};

} // namespace Tessel::Platform::EmbeddedAccounts
