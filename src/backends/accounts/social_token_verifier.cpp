/*
 * Refuses any token without looking at it, with an error that names the provider the verifier was
 * made for.
 */
#include "backends/accounts/social_token_verifier.h"

#include "backends/accounts/account_errors.h"

namespace Tessel::Platform::Accounts {

SocialVerification NotSetUpTokenVerifier::Verify(std::string_view) {
    return MakeAccountError(AccountErrorCode::LoginMethodNotSetUp,
                            "Logging in with " + providerName_ + " is not set up here");
}

} // namespace Tessel::Platform::Accounts
