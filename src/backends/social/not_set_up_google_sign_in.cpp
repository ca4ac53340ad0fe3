/*
 * Answers a sign-in before returning, with no result but the fixed reason; an unset callback is
 * skipped.
 */
#include "backends/social/not_set_up_google_sign_in.h"

namespace Tessel::Platform::Social {

void NotSetUpGoogleSignIn::AuthenticateLocalUser(AuthenticateCallback onResult) {
    if (onResult) {
        onResult({std::nullopt, std::string(NOT_SET_UP_REASON)});
    }
}

} // namespace Tessel::Platform::Social
