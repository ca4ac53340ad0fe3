/*
 * Passes hashing and checking straight to the account secrets functions on the caller's thread, so
 * the caller waits, and an empty result reaches it unchanged.
 */
#include "backends/accounts/password_hasher.h"

#include "backends/accounts/account_secrets.h"

namespace Tessel::Platform::Accounts {

std::optional<std::string> InProcessPasswordHasher::Hash(std::string_view password) {
    return HashPassword(password);
}

std::optional<bool> InProcessPasswordHasher::Verify(std::string_view passwordHash,
                                                    std::string_view password) {
    return VerifyPassword(passwordHash, password);
}

} // namespace Tessel::Platform::Accounts
