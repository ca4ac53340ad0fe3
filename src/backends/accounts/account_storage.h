// What the account rules keep and where: accounts with their credentials and login throttle,
// the identifiers linked to them and the open sessions. Identifiers and tickets arrive here only
// as hashes and passwords only as their argon2id strings. Failures are values, never exceptions.
// A storage may be called from several threads at once.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace Tessel::Platform::Accounts {

// The kinds of identifier an account can be found by; the numbers are stored.
enum class IdentityKind : int {
    CustomId = 1, // an identifier the game made up, such as a remembered-login GUID
    DeviceId = 2, // the device's own identifier: the guest login
    Facebook = 3, // the user id the provider's verifier gave for a token
    Google = 4,   // the user id the provider's verifier gave for a code
};

struct AccountRecord {
    std::string accountId;
    std::optional<std::string> userName;
    std::optional<std::string> emailAddress;    // in its lower-case form
    std::optional<std::string> passwordHash;    // an argon2id string
    int failedLogins = 0;                       // wrong passwords since the last success
    std::chrono::seconds nextLoginAllowedAt{0}; // since the epoch; 0: at once
};

struct SessionRecord {
    std::string accountId;
    std::chrono::seconds expiresAt{0}; // since the epoch
};

// Whether linking an identity may take it from the account it is linked to.
enum class IdentityTaking {
    FromNoOne,      // an identity linked to another account stays there: a Conflict
    FromAnyAccount, // the identity moves to the new account
};

enum class [[nodiscard]] StorageResult{
    Done,
    Conflict, // a key that must be unique is taken, or the row to change is not there
    Failed,   // the storage could not be read or written
};

template <class Value>
struct [[nodiscard]] StorageLookup {
    std::optional<Value> found;
    bool failed = false; // the storage could not be read; `found` says nothing then
};

class AccountStorage {
public:
    virtual ~AccountStorage() = default;

    // Creates the account and links the identity to it in one step; Conflict when the account
    // id or the identity is taken, and then nothing is kept.
    virtual StorageResult CreateAccount(std::string_view accountId, IdentityKind kind,
                                        std::string_view identityHash,
                                        std::chrono::seconds createdAt) = 0;
    virtual StorageLookup<AccountRecord> FindAccount(std::string_view accountId) = 0;
    virtual StorageLookup<AccountRecord> FindAccountByEmail(std::string_view emailAddress) = 0;
    // Compared without regard to the case of ASCII letters.
    virtual StorageLookup<AccountRecord> FindAccountByUserName(std::string_view userName) = 0;
    // Conflict when the address or the user name is taken, or the account is not there or
    // already has an address: of two requests that race to set them, one wins.
    virtual StorageResult SetCredentials(std::string_view accountId, std::string_view userName,
                                         std::string_view emailAddress,
                                         std::string_view passwordHash) = 0;
    virtual StorageResult SetLoginThrottle(std::string_view accountId, int failedLogins,
                                           std::chrono::seconds nextLoginAllowedAt) = 0;
    // Adds one to the account's wrong passwords in one step, so that wrong passwords checked at
    // the same time on several threads or servers are all counted; the new count, or nothing
    // when the account is not there.
    virtual StorageLookup<int> CountFailedLogin(std::string_view accountId) = 0;

    // The account the identity is linked to.
    virtual StorageLookup<std::string> FindIdentityOwner(IdentityKind kind,
                                                         std::string_view identityHash) = 0;
    // Links the identity to the account. Linking it again to its own account is Done; one
    // linked to another account moves only as `taking` allows, and is a Conflict otherwise.
    virtual StorageResult LinkIdentity(IdentityKind kind, std::string_view identityHash,
                                       std::string_view accountId, IdentityTaking taking) = 0;
    // Conflict when the identity is not linked to that account.
    virtual StorageResult UnlinkIdentity(IdentityKind kind, std::string_view identityHash,
                                         std::string_view accountId) = 0;

    virtual StorageResult AddSession(std::string_view ticketHash, std::string_view accountId,
                                     std::chrono::seconds expiresAt) = 0;
    virtual StorageLookup<SessionRecord> FindSession(std::string_view ticketHash) = 0;
    // The sessions of the account that are still open at `now`.
    virtual StorageLookup<int> CountOpenSessions(std::string_view accountId,
                                                 std::chrono::seconds now) = 0;
    // Forgets every session that expired at or before `now`.
    virtual StorageResult RemoveExpiredSessions(std::chrono::seconds now) = 0;

    // Where the accounts are kept, for the host's log: a file, or a database without its
    // password.
    virtual std::string Describe() const = 0;
};

} // namespace Tessel::Platform::Accounts
