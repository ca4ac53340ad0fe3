// Social sign-ins for tests that answer as the test tells them: a Facebook login that
// initialises when the test says so, possibly with a token kept from an earlier run, and answers
// logins with success, cancel or an error; a Google sign-in that answers with a code or fails.
#pragma once

#include "platform/social_sign_in.h"

#include <string>
#include <utility>
#include <vector>

namespace Tessel::Testing {

class ScriptedFacebookLogin final : public Platform::FacebookLogin {
public:
    // Whether Initialise completes within the call, or only when the test calls
    // CompleteInitialisation.
    bool completeAtOnce = true;
    // The token of an earlier run, current once initialised; empty for none.
    std::string storedToken;
    // How the next logins end; a success makes its token current.
    Platform::FacebookLoginResult nextLogin{Platform::FacebookLoginStatus::Cancelled, {}, {}};
    std::vector<std::vector<std::string>> requestedPermissions; // one entry per login, in order

    void Initialise(InitialisationComplete onInitialised) override {
        onInitialised_ = std::move(onInitialised);
        if (completeAtOnce) {
            CompleteInitialisation();
        }
    }
    void CompleteInitialisation() {
        initialised_ = true;
        token_ = storedToken;
        if (onInitialised_) {
            onInitialised_();
        }
    }
    bool IsInitialised() const override { return initialised_; }
    bool IsLoggedIn() const override { return initialised_ && !token_.empty(); }
    std::string CurrentAccessToken() const override { return token_; }
    void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  LoginCallback onResult) override {
        requestedPermissions.push_back(permissions);
        if (nextLogin.status == Platform::FacebookLoginStatus::Success) {
            token_ = nextLogin.accessToken;
        }
        onResult(nextLogin);
    }

private:
    InitialisationComplete onInitialised_;
    bool initialised_ = false;
    std::string token_;
};

class ScriptedGoogleSignIn final : public Platform::GoogleSignIn {
public:
    // How the next sign-ins end.
    Platform::GoogleSignInResult nextSignIn;
    std::vector<Platform::GoogleSignInConfiguration> configurations; // in order

    void Configure(const Platform::GoogleSignInConfiguration& configuration) override {
        configurations.push_back(configuration);
    }
    void AuthenticateLocalUser(AuthenticateCallback onResult) override { onResult(nextSignIn); }
};

} // namespace Tessel::Testing
