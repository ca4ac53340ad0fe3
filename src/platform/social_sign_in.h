// Logging in through an outside social account: Facebook login, which hands the game an access
// token, and Google sign-in, which hands it a server authorisation code. Both are outside
// services that need an application registered with them; the game passes what they give to the
// account service, which checks it with the provider.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Tessel::Platform {

enum class FacebookLoginStatus {
    Cancelled, // the player closed the login without answering
    Error,     // the login could not be made; `error` says why
    Success,   // the player logged in; `accessToken` holds the token
};

struct FacebookLoginResult {
    FacebookLoginStatus status = FacebookLoginStatus::Cancelled;
    std::string error;       // for the player, on Error
    std::string accessToken; // on Success
};

class FacebookLogin {
public:
    using InitialisationComplete = std::function<void()>;
    using LoginCallback = std::function<void(const FacebookLoginResult& result)>;

    virtual ~FacebookLogin() = default;

    // Starts the login support; `onInitialised` runs once it is ready, at once or later on the
    // main thread. A token kept from an earlier run is current from then on.
    virtual void Initialise(InitialisationComplete onInitialised) = 0;
    virtual bool IsInitialised() const = 0;
    virtual bool IsLoggedIn() const = 0;
    // The text of the current access token; empty when there is none.
    virtual std::string CurrentAccessToken() const = 0;
    // Asks the player to log in granting the read permissions; `onResult` runs exactly once.
    virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                          LoginCallback onResult) = 0;
};

// How the game asks Google sign-in to work for it.
struct GoogleSignInConfiguration {
    std::vector<std::string> additionalScopes; // OAuth scopes beyond the basic sign-in
    bool requestServerAuthCode = true;         // hand back a code the account service redeems
    bool forceRefresh = false;                 // ask for a new refresh token at every sign-in
    bool enableDebugLogging = false;
};

struct GoogleSignInResult {
    // The server authorisation code, or nothing when the sign-in failed.
    std::optional<std::string> serverAuthCode;
    // Why it failed, when the sign-in can say so to the player; empty for a plain refusal.
    std::string failureReason;
};

class GoogleSignIn {
public:
    using AuthenticateCallback = std::function<void(const GoogleSignInResult& result)>;

    virtual ~GoogleSignIn() = default;

    // Sets the sign-in up and makes it the platform's active social sign-in.
    virtual void Configure(const GoogleSignInConfiguration& configuration) = 0;
    // Signs the local player in; `onResult` runs exactly once, at once or later on the main
    // thread.
    virtual void AuthenticateLocalUser(AuthenticateCallback onResult) = 0;
};

} // namespace Tessel::Platform
