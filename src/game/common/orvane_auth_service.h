// The process-wide wrapper around the player-account service: it logs the player in the way
// chosen on the login screen (guest by device, e-mail and password, a remembered identifier,
// registration, Facebook or Google), remembers that way for the next start and reports back
// through three events that the login screen listens to.
#pragma once

#include "core/event.h"
#include "platform/account_service.h"
#include "platform/key_value_store.h"

#include <functional>
#include <string>
#include <string_view>

namespace Tessel::Platform {
class Device;
class FacebookLogin;
class GoogleSignIn;
class ProtectedStore;
} // namespace Tessel::Platform

namespace Tessel::Core {
class Log;
} // namespace Tessel::Core

namespace Tessel::Game::Common {

// How the player logs in; stored as its number.
enum class Authtypes : int {
    None = 0,                  // no login: the login panel is shown
    Silent = 1,                // guest login by the device identifier
    UsernameAndPassword = 2,   // not used
    EmailAndPassword = 3,      // e-mail and password, or the remembered identifier
    RegisterOrvaneAccount = 4, // guest login, then an e-mail and password added to that account
    Steam = 5,                 // not used
    Facebook = 6,              // the Facebook access token
    Google = 7,                // the Google server authorisation code
};

// What the wrapper works with; every reference must outlive it.
struct OrvaneAuthServices {
    Platform::AccountService& accounts;
    Platform::KeyValueStore& store;
    Platform::ProtectedStore& protectedStore; // holds the remembered identifier
    Platform::Device& device;
    Platform::FacebookLogin& facebook;
    Platform::GoogleSignIn& google;
    Core::Log& log;
};

struct OrvaneAuthSettings {
    std::string titleId = "tessel"; // the account service's title, carried by every login
    // What a device login reports of the device. The device interface names only the device
    // itself, so a front end sets these to what it knows; the defaults describe the desktop
    // client.
    std::string deviceModel = "desktop";
    std::string operatingSystem = "linux";
};

class OrvaneAuthService {
public:
    // Stored keys. The game's list of stored keys names the same three; the remembered
    // identifier is a credential and lives in the protected store, never in the key-value store.
    static constexpr std::string_view REMEMBER_ME_KEY = "OrvaneLoginRemember";
    static constexpr std::string_view REMEMBER_ME_ID_KEY = "OrvaneIdPassGuid";
    static constexpr std::string_view AUTH_TYPE_KEY = "OrvaneAuthType";
    // The error raised when the device login of a registration fails.
    static constexpr std::string_view SILENT_AUTHENTICATION_FAILED =
        "Silent Authentication by Device failed";

    // Called with the device login's result, or with nothing when it failed.
    using SilentLoginCallback = std::function<void(const Platform::LoginResult* result)>;

    // The process-wide wrapper, which persists across every scene: made on first use over the
    // services that the game's start hands to Configure, and kept until the process ends. A
    // second wrapper over the same services may exist beside it (the second login panel uses
    // one) and shares the static events and login values below.
    static OrvaneAuthService& Instance();
    // The services and settings of the process-wide wrapper; they outlive it. Called once,
    // before the first use of Instance.
    static void Configure(OrvaneAuthServices services, OrvaneAuthSettings settings = {});
    // The account id and the service ticket of the last successful login, from any wrapper.
    static inline std::string OrvaneId;
    static inline std::string SessionTicket;

    // The screen must ask the player how to log in.
    static inline Core::Event<> OnDisplayAuthentication;
    static inline Core::Event<const Platform::LoginResult&> OnLoginSuccess;
    static inline Core::Event<const Platform::AccountServiceError&> OnOrvaneError;

    // The wrapper must outlive the service calls it makes: it lives for the whole process.
    OrvaneAuthService(OrvaneAuthServices services, OrvaneAuthSettings settings = {});
    OrvaneAuthService(const OrvaneAuthService&) = delete;
    OrvaneAuthService& operator=(const OrvaneAuthService&) = delete;

    // Typed by the player and kept in memory only; `Username` stays empty on the login screen.
    std::string Email;
    std::string Username;
    std::string Password;
    // The Facebook access token or the Google server authorisation code; in memory only.
    std::string AuthTicket;
    // Which player data every login fetches; the login screen copies its own in at start.
    Platform::InfoRequestParameters InfoRequestParams;
    // Passed on when the remembered identifier is linked.
    bool ForceLink = false;

    // Stored "OrvaneLoginRemember", 1 or 0; absent reads as off.
    bool RememberMe() const;
    void SetRememberMe(bool remember);
    // Stored "OrvaneAuthType"; absent reads as None.
    Authtypes AuthType() const;
    void SetAuthType(Authtypes type);
    // Stored "OrvaneIdPassGuid" in the protected store; absent reads as empty. Setting an empty
    // value stores a freshly generated GUID text instead.
    std::string RememberMeId() const;
    void SetRememberMeId(std::string_view id);

    // Logs in the stored way: None asks the screen, the others log in as the enumeration says.
    void Authenticate();
    // Stores `type` as the way of logging in, then logs in that way.
    void Authenticate(Authtypes type);

    // With remember-me and a remembered identifier, logs in with it; without remember-me and
    // with nothing typed, asks the screen; otherwise logs in with Email and Password and, with
    // remember-me, remembers a new identifier linked to the account.
    void AuthenticateEmailPassword();
    // Registration: a device login, then Email and Password added to that account.
    void AddAccountAndPassword();
    // Logs in with the Facebook access token in AuthTicket once Facebook holds a login;
    // otherwise asks the screen.
    void AuthenticateFacebook();
    // Logs in with the Google server authorisation code in AuthTicket.
    void AuthenticateGoogle();
    // Does nothing: this way of logging in is not offered.
    void AuthenticateSteam() {}
    // Guest login by the device identifier. Without a callback the events report the outcome;
    // with one, the callback hears it and a failure is only logged.
    void SilentlyAuthenticate(SilentLoginCallback callback = {});
    // Removes this device's identifier from its account (a development reset).
    void UnlinkSilentAuth();
    // Forgets remember-me and the remembered identifier.
    void ClearRememberMe();

    Platform::FacebookLogin& Facebook() const { return services_.facebook; }
    Platform::GoogleSignIn& Google() const { return services_.google; }

private:
    Platform::AccountSuccess<Platform::LoginResult> SucceedWithEvent();
    Platform::AccountFailure FailWithEvent();
    // Makes a new remembered identifier and links it to the account of the last login.
    void LinkNewRememberMeId();
    void WarnIfFailed(Platform::StoreResult result, std::string_view key) const;

    OrvaneAuthServices services_;
    OrvaneAuthSettings settings_;
};

} // namespace Tessel::Game::Common
