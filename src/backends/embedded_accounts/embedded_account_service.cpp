/*
 * Runs the account rules inside the calling process and hands their outcomes to the caller's
 * continuations. `Open` loads the identifier key, opens the database in the same directory and
 * passes both to `Create`; the constructor then fills in whatever services the options leave out
 * and binds the rules to them. After that each request is one direct call into `rules_`, whose
 * outcome `Answer` turns into a success or an error before the method returns.
 */
#include "backends/embedded_accounts/embedded_account_service.h"

#include "backends/sqlite/installation_key.h"

#include <span>
#include <string>
#include <utility>

namespace Tessel::Platform::EmbeddedAccounts {

namespace {

// Shared by the services that were given no clock. It is static, so the rules can refer to it for
// as long as any service lives.
const Accounts::SystemAccountClock SYSTEM_CLOCK;

// Hands an outcome of the rules to the continuation it belongs to; either may be empty.
template <class Result>
void Answer(Accounts::AccountOutcome<Result> outcome, const AccountSuccess<Result>& onSuccess,
            const AccountFailure& onError) {
    // The rules have already returned when a continuation runs, so it may start the next request
    // from within. A success without a continuation is dropped; it does not fall through to
    // `onError`.
    if (auto* result = std::get_if<Result>(&outcome)) {
        if (onSuccess) {
            onSuccess(*result);
        }
    } else if (onError) {
        onError(std::get<AccountServiceError>(outcome));
    }
}

} // namespace

// Yields either a key or an error, never both. The key file is created when there is none, so a
// first start in a new directory succeeds as well.
LoadedIdentifierKey LoadIdentifierKey(const std::filesystem::path& directory) {
    LoadedIdentifierKey loaded;
    Sqlite::InstallationKeyResult key =
        Sqlite::LoadOrCreateInstallationKey(directory / ACCOUNTS_KEY_FILE_NAME);
    if (!key.key) {
        loaded.error = std::move(key.error);
        return loaded;
    }
    // The span has a fixed size but is built from a pointer and a length, so
    // `InstallationKey::SIZE` must equal `IDENTIFIER_KEY_SIZE`.
    loaded.key.emplace(std::span<const unsigned char, Accounts::IDENTIFIER_KEY_SIZE>(
        key.key->Bytes(), Sqlite::InstallationKey::SIZE));
    return loaded;
}

Sqlite::OpenResult<EmbeddedAccountService>
EmbeddedAccountService::Open(const std::filesystem::path& directory, Options options) {
    Sqlite::OpenResult<EmbeddedAccountService> result;
    // The key comes first: when it cannot be had, the method returns before it opens or creates a
    // database.
    LoadedIdentifierKey key = LoadIdentifierKey(directory);
    if (!key.key) {
        result.error = std::move(key.error);
        return result;
    }
    Sqlite::SqliteAccountStorage::Options storageOptions;
    if (options.log) {
        // Captures a copy of the log function, because `options` is moved into the service further
        // down and the rules need the function too. The level is dropped, as the host's log takes
        // only the text.
        storageOptions.log = [log = options.log](Sqlite::StoreLogLevel, std::string_view message) {
            log(message);
        };
    }
    auto storage = Sqlite::SqliteAccountStorage::Open(directory / ACCOUNTS_DATABASE_FILE_NAME,
                                                      std::move(storageOptions));
    // Passed on before the check for failure, so the caller learns what was moved aside even when
    // the storage did not open.
    result.movedAside = std::move(storage.movedAside);
    if (!storage) {
        result.error = std::move(storage.error);
        return result;
    }
    result.store = Create(std::move(storage.store), *key.key, std::move(options));
    return result;
}

// Builds the service on a storage the caller already has and takes ownership of it. `storage` must
// not be null: the constructor dereferences it at once.
std::unique_ptr<EmbeddedAccountService>
EmbeddedAccountService::Create(std::unique_ptr<Accounts::AccountStorage> storage,
                               const Accounts::IdentifierKey& key, Options options) {
    return std::unique_ptr<EmbeddedAccountService>(
        new EmbeddedAccountService(std::move(storage), std::move(options), key));
}

// `rules_` is bound to the other members, and members are initialised in the order the class
// declares them, not in the order of this list. `rules_` must therefore be declared after the
// storage, the verifiers, `ownRandom_`, `ownClients_` and `ownPasswords_`. The service takes over
// the storage and the two verifiers; a clock, random source, client ledger or password hasher from
// the options stays the caller's and has to outlive the service. The `own` random source and
// ledger are made only when the options bring none.
EmbeddedAccountService::EmbeddedAccountService(std::unique_ptr<Accounts::AccountStorage> storage,
                                               Options options, const Accounts::IdentifierKey& key)
    : storage_(std::move(storage)),
      facebook_(options.facebook ? std::move(options.facebook)
                                 : std::make_unique<Accounts::NotSetUpTokenVerifier>("Facebook")),
      google_(options.google ? std::move(options.google)
                             : std::make_unique<Accounts::NotSetUpTokenVerifier>("Google")),
      ownRandom_(options.random ? nullptr : std::make_unique<Accounts::SodiumAccountRandom>()),
      ownClients_(options.clients ? nullptr : std::make_unique<Accounts::InMemoryClientLedger>()),
      rules_(std::move(options.settings), key,
             Accounts::AccountServices{*storage_, options.clock ? *options.clock : SYSTEM_CLOCK,
                                       options.random ? *options.random : *ownRandom_, *facebook_,
                                       *google_, options.clients ? *options.clients : *ownClients_,
                                       options.passwords ? *options.passwords : ownPasswords_,
                                       std::move(options.log)}) {}

// The logins all pass the same client, `THIS_DEVICE`, so whatever the ledger counts per client is
// counted for all accounts used on this device together.
void EmbeddedAccountService::LoginWithCustomId(const LoginWithCustomIdRequest& request,
                                               AccountSuccess<LoginResult> onSuccess,
                                               AccountFailure onError) {
    Answer(rules_.LoginWithCustomId(request, Accounts::THIS_DEVICE), onSuccess, onError);
}

// The password hasher answers by return value, so the calling thread waits here until a password
// check is done.
void EmbeddedAccountService::LoginWithEmailAddress(const LoginWithEmailAddressRequest& request,
                                                   AccountSuccess<LoginResult> onSuccess,
                                                   AccountFailure onError) {
    Answer(rules_.LoginWithEmailAddress(request, Accounts::THIS_DEVICE), onSuccess, onError);
}

void EmbeddedAccountService::LoginWithDeviceId(const LoginWithDeviceIdRequest& request,
                                               AccountSuccess<LoginResult> onSuccess,
                                               AccountFailure onError) {
    Answer(rules_.LoginWithDeviceId(request, Accounts::THIS_DEVICE), onSuccess, onError);
}

// Without a verifier in the options, `facebook_` refuses whatever token it is given, so this login
// cannot succeed and ends in `onError`. The same goes for Google below.
void EmbeddedAccountService::LoginWithFacebook(const LoginWithFacebookRequest& request,
                                               AccountSuccess<LoginResult> onSuccess,
                                               AccountFailure onError) {
    Answer(rules_.LoginWithFacebook(request, Accounts::THIS_DEVICE), onSuccess, onError);
}

void EmbeddedAccountService::LoginWithGoogleAccount(const LoginWithGoogleAccountRequest& request,
                                                    AccountSuccess<LoginResult> onSuccess,
                                                    AccountFailure onError) {
    Answer(rules_.LoginWithGoogleAccount(request, Accounts::THIS_DEVICE), onSuccess, onError);
}

// Unlike the logins, this and the two methods below pass no client, so the rules get no address
// from here to count the request against.
void EmbeddedAccountService::AddUsernamePassword(
    const AddUsernamePasswordRequest& request, AccountSuccess<AddUsernamePasswordResult> onSuccess,
    AccountFailure onError) {
    Answer(rules_.AddUsernamePassword(request), onSuccess, onError);
}

void EmbeddedAccountService::LinkCustomId(const LinkCustomIdRequest& request,
                                          AccountSuccess<LinkCustomIdResult> onSuccess,
                                          AccountFailure onError) {
    Answer(rules_.LinkCustomId(request), onSuccess, onError);
}

void EmbeddedAccountService::UnlinkDeviceId(const UnlinkDeviceIdRequest& request,
                                            AccountSuccess<UnlinkDeviceIdResult> onSuccess,
                                            AccountFailure onError) {
    Answer(rules_.UnlinkDeviceId(request), onSuccess, onError);
}

} // namespace Tessel::Platform::EmbeddedAccounts
