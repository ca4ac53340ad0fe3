/*
 * Encrypts each value with XChaCha20-Poly1305 before it reaches SQLite and decrypts it again on
 * each read; the store keeps no decrypted copy between calls. Open needs the key before it touches
 * the database, then prepares the statements. SetString and DeleteKey bind their parameters and
 * end in Commit; GetString and HasKey both go through Read, so a value that fails authentication
 * looks the same to them as a missing one. SetString and Read must agree on the order of nonce,
 * ciphertext and tag, and on the key name as associated data.
 */
#include "backends/sqlite/sqlite_protected_store.h"

#include <sodium.h>
#include <sqlite3.h>
#include <utility>
#include <vector>

namespace Tessel::Platform::Sqlite {

namespace {

// A sealed value is its random nonce followed by the ciphertext with its authentication tag.
constexpr std::string_view SCHEMA = "CREATE TABLE IF NOT EXISTS protected_entries ("
                                    "key TEXT PRIMARY KEY NOT NULL, sealed BLOB NOT NULL)";
constexpr std::string_view SELECT_SQL = "SELECT sealed FROM protected_entries WHERE key = ?1";
constexpr std::string_view UPSERT_SQL =
    "INSERT INTO protected_entries (key, sealed) VALUES (?1, ?2) "
    "ON CONFLICT (key) DO UPDATE SET sealed = excluded.sealed";
constexpr std::string_view DELETE_SQL = "DELETE FROM protected_entries WHERE key = ?1";

// With a 24-byte nonce and a 16-byte tag, a 5-byte value is stored as 24 + 5 + 16 = 45 bytes.
constexpr std::size_t NONCE_SIZE = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t TAG_SIZE = crypto_aead_xchacha20poly1305_ietf_ABYTES;

const unsigned char* Bytes(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

} // namespace

OpenResult<SqliteProtectedStore>
SqliteProtectedStore::Open(const std::filesystem::path& databaseFile,
                           const std::filesystem::path& keyFile, Options options) {
    if (!options.log) {
        options.log = StandardErrorStoreLog();
    }
    OpenResult<SqliteProtectedStore> result;
    // Loaded first, so that when no key can be had the database file is neither created nor moved
    // aside.
    InstallationKeyResult key = LoadOrCreateInstallationKey(keyFile);
    if (!key.key) {
        result.error = std::move(key.error);
        return result;
    }
    Database::Opened opened =
        Database::Open(databaseFile, SCHEMA, options.busyTimeout, options.log);
    result.movedAside = std::move(opened.movedAside);
    if (!opened.database) {
        result.error = std::move(opened.error);
        return result;
    }
    std::string error;
    Statement select = opened.database->Prepare(SELECT_SQL, error);
    Statement upsert = opened.database->Prepare(UPSERT_SQL, error);
    Statement remove = opened.database->Prepare(DELETE_SQL, error);
    if (!select || !upsert || !remove) {
        result.error = databaseFile.string() + " does not hold a protected store: " + error;
        return result;
    }
    result.store = std::unique_ptr<SqliteProtectedStore>(
        new SqliteProtectedStore(std::move(opened.database), std::move(key.key), std::move(select),
                                 std::move(upsert), std::move(remove), options.log));
    return result;
}

SqliteProtectedStore::SqliteProtectedStore(std::unique_ptr<Database> database,
                                           std::unique_ptr<InstallationKey> key, Statement select,
                                           Statement upsert, Statement remove, StoreLogSink log)
    : database_(std::move(database)), key_(std::move(key)), select_(std::move(select)),
      upsert_(std::move(upsert)), remove_(std::move(remove)), log_(std::move(log)) {}

std::optional<std::string> SqliteProtectedStore::Read(std::string_view key) const {
    select_.BindText(1, key);
    int resultCode = SQLITE_OK;
    const bool found = select_.NextRow(resultCode);
    const std::string sealed = found ? select_.ColumnBlob(0) : std::string();
    // No row with SQLITE_DONE only means the key is absent; another code is a failed read, which
    // is logged but also returns nothing.
    if (!found && resultCode != SQLITE_DONE) {
        log_(StoreLogLevel::Error, "could not read a protected value from " +
                                       database_->File().string() + ": " + database_->LastError());
    }
    select_.Reset();
    if (!found) {
        return std::nullopt;
    }
    // The sizes are unsigned, so a blob shorter than nonce and tag together gets 0 here instead of
    // a huge wrapped length; 45 bytes give 5.
    std::string value(
        sealed.size() >= NONCE_SIZE + TAG_SIZE ? sealed.size() - NONCE_SIZE - TAG_SIZE : 0, '\0');
    unsigned long long valueSize = 0;
    const std::string_view nonce = std::string_view(sealed).substr(0, NONCE_SIZE);
    const std::string_view ciphertext =
        sealed.size() >= NONCE_SIZE ? std::string_view(sealed).substr(NONCE_SIZE) : "";
    // The length test comes first and keeps decrypt from running on a truncated blob. Decrypt
    // returns nonzero when the tag does not match, whether the bytes, the key name or the
    // installation key differ.
    if (sealed.size() < NONCE_SIZE + TAG_SIZE ||
        crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char*>(value.data()), &valueSize, nullptr, Bytes(ciphertext),
            ciphertext.size(), Bytes(key), key.size(), Bytes(nonce), key_->Bytes()) != 0) {
        sodium_memzero(value.data(), value.size());
        log_(StoreLogLevel::Warning,
             "a protected value in " + database_->File().string() +
                 " did not open with this installation's key and reads as absent");
        return std::nullopt;
    }
    value.resize(static_cast<std::size_t>(valueSize));
    return value;
}

std::string SqliteProtectedStore::GetString(std::string_view key, std::string_view fallback) const {
    std::optional<std::string> value = Read(key);
    // An empty stored value is still a value and is returned as such; the fallback is for when
    // Read gives nothing.
    return value ? std::move(*value) : std::string(fallback);
}

// A row alone is not enough: the value must decrypt. The plaintext is wiped because the answer
// needs only whether there was one.
bool SqliteProtectedStore::HasKey(std::string_view key) const {
    std::optional<std::string> value = Read(key);
    if (value) {
        sodium_memzero(value->data(), value->size());
    }
    return value.has_value();
}

StoreResult SqliteProtectedStore::SetString(std::string_view key, std::string_view value) {
    std::vector<unsigned char> sealed(NONCE_SIZE + value.size() + TAG_SIZE);
    // Each write draws a fresh nonce, since repeating one under the same key would break the
    // encryption; it is stored in front because Read needs it to decrypt.
    randombytes_buf(sealed.data(), NONCE_SIZE);
    unsigned long long ciphertextSize = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(sealed.data() + NONCE_SIZE, &ciphertextSize,
                                               Bytes(value), value.size(), Bytes(key), key.size(),
                                               nullptr, sealed.data(), key_->Bytes());
    upsert_.BindText(1, key);
    // ciphertextSize already counts the tag: it is 21 for a 5-byte value, so 45 bytes are bound.
    upsert_.BindBlob(2, sealed.data(), NONCE_SIZE + static_cast<std::size_t>(ciphertextSize));
    return Commit(upsert_);
}

StoreResult SqliteProtectedStore::DeleteKey(std::string_view key) {
    // Deleting an absent key also ends in SQLITE_DONE, so it returns Written.
    remove_.BindText(1, key);
    return Commit(remove_);
}

// The reason logged is SQLite's own, which never quotes bound values; the key name is left out
// too, since it may name the account the credential belongs to.
StoreResult SqliteProtectedStore::Commit(const Statement& statement) {
    if (statement.Run() == SQLITE_DONE) {
        return StoreResult::Written;
    }
    const std::string reason = database_->LastError();
    database_->EndFailedTransaction();
    log_(StoreLogLevel::Error,
         "could not store a protected value in " + database_->File().string() + ": " + reason);
    return StoreResult::Failed;
}

} // namespace Tessel::Platform::Sqlite
