// The Google sign-in of a build that has no Google application registered: every sign-in fails
// with a reason saying that this way of logging in is not set up here.
#pragma once

#include "platform/social_sign_in.h"

#include <string_view>

namespace Tessel::Platform::Social {

class NotSetUpGoogleSignIn final : public GoogleSignIn {
public:
    static constexpr std::string_view NOT_SET_UP_REASON = "Google sign-in is not set up here";

    void Configure(const GoogleSignInConfiguration&) override {}
    void AuthenticateLocalUser(AuthenticateCallback onResult) override;
};

} // namespace Tessel::Platform::Social
