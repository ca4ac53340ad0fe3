// The Facebook login of a build that has no Facebook application registered: it initialises
// with no token and answers every login with a plain error saying so, which the login screen
// shows like any other Facebook error.
#pragma once

#include "platform/social_sign_in.h"

#include <string_view>

namespace Tessel::Platform::Social {

class NotSetUpFacebookLogin final : public FacebookLogin {
public:
    static constexpr std::string_view NOT_SET_UP_ERROR = "Facebook login is not set up here";

    void Initialise(InitialisationComplete onInitialised) override;
    bool IsInitialised() const override { return initialised_; }
    bool IsLoggedIn() const override { return false; }
    std::string CurrentAccessToken() const override { return {}; }
    void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  LoginCallback onResult) override;

private:
    bool initialised_ = false;
};

} // namespace Tessel::Platform::Social
