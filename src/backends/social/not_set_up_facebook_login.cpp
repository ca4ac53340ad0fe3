/*
 * Answers each request before returning: initialising only sets a flag, and a login gets an error
 * status. An unset callback is skipped.
 */
#include "backends/social/not_set_up_facebook_login.h"

namespace Tessel::Platform::Social {

void NotSetUpFacebookLogin::Initialise(InitialisationComplete onInitialised) {
    // Set first, so that the callback already sees IsInitialised as true.
    initialised_ = true;
    if (onInitialised) {
        onInitialised();
    }
}

void NotSetUpFacebookLogin::LogInWithReadPermissions(const std::vector<std::string>&,
                                                     LoginCallback onResult) {
    if (onResult) {
        onResult({FacebookLoginStatus::Error, std::string(NOT_SET_UP_ERROR), {}});
    }
}

} // namespace Tessel::Platform::Social
