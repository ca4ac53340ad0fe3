/*
 * Runs each way of logging in as an asynchronous request to the account service and reports the
 * outcome through static events. Authenticate reads the stored way and hands over to the method
 * for it, which fills a request from the settings and the public login fields. A successful answer
 * goes through StoreLogin before anyone is told, so listeners and follow-up requests find the new
 * account id and ticket in the static values. Registration and unlinking are chains that start
 * with a device login and continue in its callback. Configure must run before Instance, which
 * builds the shared wrapper on first use.
 */
#include "game/common/orvane_auth_service.h"

#include "core/log.h"
#include "platform/device.h"
#include "platform/key_value_store.h"
#include "platform/protected_store.h"
#include "platform/social_sign_in.h"

#include <array>
#include <cassert>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>

namespace Tessel::Game::Common {

using namespace Platform;

namespace {

// A random (version 4) GUID in its usual text form, such as
// "3f2504e0-4f89-41d3-9a0c-0305e82c3301". It stands in for a password, so its bits come from
// the system's random source, never from the engine's generator.
std::string NewGuidText() {
    // Four 32-bit draws fill the 16 bytes, each cut up from its low end: 0x11223344 gives 0x44,
    // 0x33, 0x22, 0x11. Shifting, unlike copying memory, gives the same order on every platform.
    std::random_device source;
    std::array<std::uint8_t, 16> bytes{};
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        const std::uint32_t word = source();
        for (std::size_t j = 0; j < 4; ++j) {
            bytes[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
        }
    }
    // The upper four bits are replaced and the lower four stay random: 0xA7 becomes 0x47, so the
    // third group of the text starts with 4.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
    // Only the top two bits are fixed, to binary 10: 0xFF becomes 0xBF, so the fourth group starts
    // with 8, 9, a or b.
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80); // the standard variant
    constexpr std::string_view DIGITS = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A hyphen before bytes 4, 6, 8 and 10 gives groups of 8, 4, 4, 4 and 12 digits; 32 digits
        // and 4 hyphens make the 36 characters reserved above.
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text += '-';
        }
        text += DIGITS[bytes[i] >> 4];
        text += DIGITS[bytes[i] & 0x0F];
    }
    return text;
}

void StoreLogin(const LoginResult& result) {
    OrvaneAuthService::OrvaneId = result.accountId;
    OrvaneAuthService::SessionTicket = result.sessionTicket;
}

} // namespace

namespace {

// The services are optional because a struct of references has no empty state to hold until
// Configure fills it.
struct ProcessWrapper {
    std::optional<OrvaneAuthServices> services;
    OrvaneAuthSettings settings;
    std::unique_ptr<OrvaneAuthService> wrapper;
};

ProcessWrapper& TheProcessWrapper() {
    static ProcessWrapper process;
    return process;
}

} // namespace

void OrvaneAuthService::Configure(OrvaneAuthServices services, OrvaneAuthSettings settings) {
    ProcessWrapper& process = TheProcessWrapper();
    // The wrapper takes its own copy of the services and settings when it is made, so a later
    // Configure would not reach it.
    assert(!process.wrapper && "the process-wide wrapper is configured before its first use");
    // Reference members rule out assignment, so the value is constructed in place.
    process.services.emplace(services);
    process.settings = std::move(settings);
}

OrvaneAuthService& OrvaneAuthService::Instance() {
    ProcessWrapper& process = TheProcessWrapper();
    if (!process.wrapper) {
        assert(process.services && "Configure comes before the first use of Instance");
        process.wrapper = std::make_unique<OrvaneAuthService>(*process.services, process.settings);
    }
    return *process.wrapper;
}

OrvaneAuthService::OrvaneAuthService(OrvaneAuthServices services, OrvaneAuthSettings settings)
    : services_(services), settings_(std::move(settings)) {}

bool OrvaneAuthService::RememberMe() const {
    // Only a stored 1 counts as on; any other number reads as off.
    return services_.store.GetInt(REMEMBER_ME_KEY, 0) == 1;
}

void OrvaneAuthService::SetRememberMe(bool remember) {
    WarnIfFailed(services_.store.SetInt(REMEMBER_ME_KEY, remember ? 1 : 0), REMEMBER_ME_KEY);
}

Authtypes OrvaneAuthService::AuthType() const {
    // The stored number is not checked against the enumeration; an unknown one ends in the default
    // branch of Authenticate.
    return static_cast<Authtypes>(
        services_.store.GetInt(AUTH_TYPE_KEY, static_cast<int>(Authtypes::None)));
}

void OrvaneAuthService::SetAuthType(Authtypes type) {
    WarnIfFailed(services_.store.SetInt(AUTH_TYPE_KEY, static_cast<int>(type)), AUTH_TYPE_KEY);
}

std::string OrvaneAuthService::RememberMeId() const {
    return services_.protectedStore.GetString(REMEMBER_ME_ID_KEY);
}

void OrvaneAuthService::SetRememberMeId(std::string_view id) {
    // The generated text is not returned, so a caller that also has to link the identifier makes
    // it first and passes it in.
    const std::string stored = id.empty() ? NewGuidText() : std::string(id);
    WarnIfFailed(services_.protectedStore.SetString(REMEMBER_ME_ID_KEY, stored),
                 REMEMBER_ME_ID_KEY);
}

void OrvaneAuthService::Authenticate() {
    const Authtypes type = AuthType();
    services_.log.Debug("Authenticating with the stored way " +
                        std::to_string(static_cast<int>(type)));
    switch (type) {
    case Authtypes::None:
        OnDisplayAuthentication.Invoke();
        break;
    case Authtypes::Silent:
        SilentlyAuthenticate();
        break;
    case Authtypes::EmailAndPassword:
        AuthenticateEmailPassword();
        break;
    case Authtypes::RegisterOrvaneAccount:
        AddAccountAndPassword();
        break;
    case Authtypes::Facebook:
        AuthenticateFacebook();
        break;
    case Authtypes::Google:
        AuthenticateGoogle();
        break;
    case Authtypes::UsernameAndPassword:
    case Authtypes::Steam:
    // These ways, and any unknown stored number, start no login and raise no event.
    default:
        break;
    }
}

void OrvaneAuthService::Authenticate(Authtypes type) {
    // The choice travels through the store: the call below reads it back from there.
    SetAuthType(type);
    Authenticate();
}

// The handler captures nothing and touches only static members, so it does not depend on which
// wrapper started the login.
AccountSuccess<LoginResult> OrvaneAuthService::SucceedWithEvent() {
    return [](const LoginResult& result) {
        StoreLogin(result);
        OnLoginSuccess.Invoke(result);
    };
}

AccountFailure OrvaneAuthService::FailWithEvent() {
    return [](const AccountServiceError& error) { OnOrvaneError.Invoke(error); };
}

// Both handlers hold their own copy of the callback, as the answer may come after this method has
// returned. A callback replaces the events entirely, so a caller that wants them raised does so
// itself. The result pointer refers to the handler's argument; copy the result to keep it longer.
void OrvaneAuthService::SilentlyAuthenticate(SilentLoginCallback callback) {
    LoginWithDeviceIdRequest request;
    request.titleId = settings_.titleId;
    request.deviceId = services_.device.GetDeviceIdentifier();
    request.deviceModel = settings_.deviceModel;
    request.operatingSystem = settings_.operatingSystem;
    request.createAccount = true;
    request.infoRequestParameters = InfoRequestParams;
    services_.accounts.LoginWithDeviceId(
        request,
        [callback](const LoginResult& result) {
            StoreLogin(result);
            if (callback) {
                callback(&result);
            } else {
                OnLoginSuccess.Invoke(result);
            }
        },
        [this, callback](const AccountServiceError& error) {
            if (!callback) {
                OnOrvaneError.Invoke(error);
                return;
            }
            callback(nullptr);
            services_.log.Error(error.errorReport);
        });
}

// With remember-me on but no stored identifier, control falls through to the e-mail login even
// when nothing is typed. With it off, the screen is asked only when both fields are empty; one
// filled field is enough to send the request.
void OrvaneAuthService::AuthenticateEmailPassword() {
    const bool remember = RememberMe();
    if (remember) {
        if (std::string id = RememberMeId(); !id.empty()) {
            LoginWithCustomIdRequest request;
            request.titleId = settings_.titleId;
            request.customId = std::move(id);
            request.createAccount = true;
            request.infoRequestParameters = InfoRequestParams;
            services_.accounts.LoginWithCustomId(request, SucceedWithEvent(), FailWithEvent());
            return;
        }
    } else if (Email.empty() && Password.empty()) {
        OnDisplayAuthentication.Invoke();
        return;
    }

    LoginWithEmailAddressRequest request;
    request.titleId = settings_.titleId;
    request.email = Email;
    request.password = Password;
    request.infoRequestParameters = InfoRequestParams;
    services_.accounts.LoginWithEmailAddress(
        request,
        [this](const LoginResult& result) {
            StoreLogin(result);
            // Remember-me is read when the answer arrives, not when the request was sent.
            // StoreLogin has to come first, because the link request uses the new SessionTicket.
            // The link gets empty handlers, so its outcome is not reported and the success event
            // does not wait for it.
            if (RememberMe()) {
                const std::string id = NewGuidText();
                SetRememberMeId(id);
                SetAuthType(Authtypes::EmailAndPassword);
                services_.accounts.LinkCustomId({SessionTicket, id, ForceLink}, {}, {});
            }
            OnLoginSuccess.Invoke(result);
        },
        FailWithEvent());
}

void OrvaneAuthService::AddAccountAndPassword() {
    SilentlyAuthenticate([this](const LoginResult* deviceLogin) {
        if (!deviceLogin) {
            // A device login with a callback only logs its failure, so the event is raised here to
            // let the screen know.
            OnOrvaneError.Invoke(
                {AccountErrorCode::UnknownError, std::string(SILENT_AUTHENTICATION_FAILED),
                 std::string(SILENT_AUTHENTICATION_FAILED) + " (error " +
                     std::to_string(static_cast<int>(AccountErrorCode::UnknownError)) + ")"});
            return;
        }
        AddUsernamePasswordRequest request;
        request.sessionTicket = deviceLogin->sessionTicket;
        // Without a typed name, the account id serves as the user name.
        request.userName = Username.empty() ? deviceLogin->accountId : Username;
        request.email = Email;
        request.password = Password;
        services_.accounts.AddUsernamePassword(
            request,
            [this, login = *deviceLogin](const AddUsernamePasswordResult&) {
                // The login is a copy, since the device login's result may be gone by now. Storing
                // it again makes the static values match the login reported below, even if another
                // wrapper logged in meanwhile, and LinkNewRememberMeId takes its ticket from them.
                StoreLogin(login);
                if (RememberMe()) {
                    LinkNewRememberMeId();
                }
                // From now on the account is logged in to with its e-mail; leaving the
                // registration way stored would make the next Authenticate register again.
                SetAuthType(Authtypes::EmailAndPassword);
                OnLoginSuccess.Invoke(login);
            },
            FailWithEvent());
    });
}

void OrvaneAuthService::AuthenticateFacebook() {
    const FacebookLogin& facebook = services_.facebook;
    // A token alone is not enough: Facebook must be initialised and logged in too, otherwise the
    // screen is asked and no request is sent.
    if (!facebook.IsInitialised() || !facebook.IsLoggedIn() || AuthTicket.empty()) {
        OnDisplayAuthentication.Invoke();
        return;
    }
    LoginWithFacebookRequest request;
    request.titleId = settings_.titleId;
    request.accessToken = AuthTicket;
    request.createAccount = true;
    request.infoRequestParameters = InfoRequestParams;
    services_.accounts.LoginWithFacebook(request, SucceedWithEvent(), FailWithEvent());
}

// The Google sign-in state is not consulted; AuthTicket must already hold the code when this is
// called.
void OrvaneAuthService::AuthenticateGoogle() {
    LoginWithGoogleAccountRequest request;
    request.titleId = settings_.titleId;
    request.serverAuthCode = AuthTicket;
    request.createAccount = true;
    request.infoRequestParameters = InfoRequestParams;
    services_.accounts.LoginWithGoogleAccount(request, SucceedWithEvent(), FailWithEvent());
}

// Unlinking needs a session ticket, hence the device login first. That login also replaces the
// static account id and ticket, though no event is raised.
void OrvaneAuthService::UnlinkSilentAuth() {
    SilentlyAuthenticate([this](const LoginResult* deviceLogin) {
        if (!deviceLogin) {
            return;
        }
        services_.accounts.UnlinkDeviceId(
            {deviceLogin->sessionTicket, services_.device.GetDeviceIdentifier()}, {}, {});
    });
}

// The stored way of logging in is kept. If it is EmailAndPassword, the next Authenticate finds
// remember-me off and uses the typed fields or asks the screen.
void OrvaneAuthService::ClearRememberMe() {
    WarnIfFailed(services_.store.DeleteKey(REMEMBER_ME_KEY), REMEMBER_ME_KEY);
    WarnIfFailed(services_.protectedStore.DeleteKey(REMEMBER_ME_ID_KEY), REMEMBER_ME_ID_KEY);
}

// Call it only after StoreLogin, as the identifier is linked to whichever account SessionTicket
// belongs to.
void OrvaneAuthService::LinkNewRememberMeId() {
    const std::string id = NewGuidText();
    SetRememberMeId(id);
    services_.accounts.LinkCustomId({SessionTicket, id, ForceLink}, {}, {});
}

// A failed write is logged and the login carries on. The message names the key but not the value,
// which may be a credential.
void OrvaneAuthService::WarnIfFailed(StoreResult result, std::string_view key) const {
    if (result == StoreResult::Failed) {
        services_.log.Warning("the login value \"" + std::string(key) + "\" could not be stored");
    }
}

} // namespace Tessel::Game::Common
