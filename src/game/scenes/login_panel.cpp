#include "game/scenes/login_panel.h"

#include "core/animated_button.h"
#include "core/graphic.h"
#include "core/log.h"
#include "core/node.h"
#include "core/popup_layout.h"
#include "core/text_field.h"
#include "core/toggle.h"
#include "game/common/orvane_auth_service.h"
#include "game/ui/login_progress_bar.h"
#include "platform/social_sign_in.h"

#include <string>
#include <vector>

namespace Tessel::Game::Scenes {

using Common::Authtypes;
using Common::OrvaneAuthService;
using Platform::AccountErrorCode;

namespace {

constexpr float FIELD_FONT_SIZE = 44.0f;      // canvas units
constexpr Core::Vector2 FIELD_SIZE{800, 100}; // canvas units
constexpr Core::Vector2 BUTTON_SIZE{600, 110};
constexpr int EMAIL_LIMIT = 254;    // characters, the longest address mail can carry
constexpr int PASSWORD_LIMIT = 128; // characters

std::string Substitute(std::string_view pattern, std::string_view value) {
    std::string text(pattern);
    if (const std::size_t at = text.find("{0}"); at != std::string::npos) {
        text.replace(at, 3, value);
    }
    return text;
}

} // namespace

LoginPanel::LoginPanel(OrvaneAuthService& auth, Core::Log& log)
    : auth_(auth), log_(log), self_(std::make_shared<LoginPanel*>(this)) {}

LoginPanel::~LoginPanel() {
    *self_ = nullptr;
    OrvaneAuthService::OnDisplayAuthentication.RemoveListener(displayListener_);
    OrvaneAuthService::OnLoginSuccess.RemoveListener(successListener_);
    OrvaneAuthService::OnOrvaneError.RemoveListener(errorListener_);
}

void LoginPanel::BuildLayout(Core::Node& canvas, Core::Engine& engine, LoginPanel& panel) {
    using namespace Core::PopupLayout;
    Core::Node& box = Element(canvas, "Panel", {0, 200}, {900, 1300});
    panel.Panel = &box;
    Core::TextField& email =
        Field(box, "Username", {0, 550}, FIELD_SIZE, FIELD_FONT_SIZE, "E-mail address");
    email.characterLimit = EMAIL_LIMIT;
    panel.Username = email.textComponent;
    Core::TextField& password =
        Field(box, "Password", {0, 420}, FIELD_SIZE, FIELD_FONT_SIZE, "Password");
    password.characterLimit = PASSWORD_LIMIT;
    panel.Password = password.textComponent;
    panel.Password->obscured = true;
    // The enter key in the password field logs in, as the button does.
    password.onSubmit.AddListener([&panel](const std::string&) { panel.OnLoginClicked(); });

    Core::Node& remember = Element(box, "RememberMe", {-300, 300}, {80, 80});
    remember.Attach<Core::Image>();
    panel.RememberMe = &remember.Attach<Core::Toggle>();
    panel.RememberMe->graphic = &Element(remember, "Checkmark", {}, {60, 60});
    panel.RememberMe->graphic->Attach<Core::Image>().raycastTarget = false;
    // Beside its box, so that the two read as one.
    Core::Text& rememberLabel =
        Label(box, "RememberMeLabel", {100, 300}, {600, 80}, FIELD_FONT_SIZE);
    rememberLabel.alignment = Core::TextAlignment::Left;
    rememberLabel.SetText("Remember Me");

    panel.LoginButton = &Button(box, "LoginButton", {0, 160}, BUTTON_SIZE, "Log In");
    panel.PlayAsGuestButton =
        &Button(box, "PlayAsGuestButton", {0, 20}, BUTTON_SIZE, "Play as Guest");
    panel.LoginWithFacebook =
        &Button(box, "LoginWithFacebook", {0, -120}, BUTTON_SIZE, "Log In with Facebook");
    panel.LoginWithGoogle =
        &Button(box, "LoginWithGoogle", {0, -260}, BUTTON_SIZE, "Log In with Google");

    Core::Node& registration = Element(box, "RegisterPanel", {0, -480}, {900, 260});
    panel.RegisterPanel = &registration;
    Core::TextField& confirmation = Field(registration, "ConfirmPassword", {0, 70}, FIELD_SIZE,
                                          FIELD_FONT_SIZE, "Confirm Password");
    confirmation.characterLimit = PASSWORD_LIMIT;
    panel.ConfirmPassword = confirmation.textComponent;
    panel.ConfirmPassword->obscured = true;
    panel.RegisterButton =
        &Button(registration, "RegisterButton", {-220, -60}, {400, 110}, "Register");
    panel.CancelRegisterButton =
        &Button(registration, "CancelRegisterButton", {220, -60}, {400, 110}, "Cancel");

    Core::Node& bar = Element(canvas, "ProgressBar", {0, -650}, {900, 120});
    bar.Attach<Core::Image>().raycastTarget = false;
    panel.ProgressBar = &bar.Attach<UI::LoginProgressBar>(engine);
    Core::Node& fill = Element(bar, "Fill", {}, {900, 120});
    fill.Attach<Core::Image>().raycastTarget = false;
    panel.ProgressBar->fillBar = &fill;
    panel.ProgressBar->label = &Label(bar, "Label", {}, {880, 100}, FIELD_FONT_SIZE);
    panel.ProgressBar->ResetFill();
}

void LoginPanel::WakePanel() {
    Platform::FacebookLogin& facebook = auth_.Facebook();
    facebook.Initialise([self = std::weak_ptr(self_)] {
        if (const auto panel = self.lock(); panel && *panel) {
            (*panel)->OnFacebookInitialised();
        }
    });
    Platform::GoogleSignInConfiguration google;
    google.additionalScopes = {"profile"};
    google.requestServerAuthCode = true;
    google.forceRefresh = false;
    google.enableDebugLogging = true;
    auth_.Google().Configure(google);

    if (ClearStoredLogin) {
        auth_.UnlinkSilentAuth();
        auth_.ClearRememberMe();
        auth_.SetAuthType(Authtypes::None);
    }
    if (RememberMe) {
        RememberMe->SetIsOnWithoutNotify(auth_.RememberMe());
        RememberMe->onValueChanged.AddListener([this](bool on) { auth_.SetRememberMe(on); });
    }
}

void LoginPanel::StartPanel() {
    SetLive(Panel, false);
    SetLive(RegisterPanel, false);
    displayListener_ = OrvaneAuthService::OnDisplayAuthentication.AddListener(
        [this] { OnDisplayAuthentication(); });
    successListener_ = OrvaneAuthService::OnLoginSuccess.AddListener(
        [this](const Platform::LoginResult& result) { OnLoginSuccess(result); });
    errorListener_ = OrvaneAuthService::OnOrvaneError.AddListener(
        [this](const Platform::AccountServiceError& error) { OnOrvaneerror(error); });

    const auto connect = [this](Core::AnimatedButton* button, void (LoginPanel::*action)()) {
        if (button) {
            button->onClick.AddListener([this, action] { (this->*action)(); });
        }
    };
    connect(LoginButton, &LoginPanel::OnLoginClicked);
    connect(PlayAsGuestButton, &LoginPanel::OnPlayAsGuestClicked);
    connect(LoginWithFacebook, &LoginPanel::OnLoginWithFacebookClicked);
    connect(LoginWithGoogle, &LoginPanel::OnLoginWithGoogleClicked);
    connect(RegisterButton, &LoginPanel::OnRegisterClicked);
    connect(CancelRegisterButton, &LoginPanel::OnCancelRegisterClicked);

    auth_.InfoRequestParams = InfoRequestParams;
    auth_.Authenticate();
}

void LoginPanel::OnFacebookInitialised() {
    const std::string token = auth_.Facebook().CurrentAccessToken();
    if (token.empty()) {
        return;
    }
    auth_.AuthTicket = token;
    auth_.Authenticate(Authtypes::Facebook);
}

void LoginPanel::OnDisplayAuthentication() {
    const Platform::FacebookLogin& facebook = auth_.Facebook();
    if (!facebook.IsInitialised()) {
        SetLive(Panel, true);
        log_.Debug("FB Not Init");
        return;
    }
    const bool loggedIn = facebook.IsLoggedIn();
    log_.Debug(std::string("Facebook logged in: ") + (loggedIn ? "yes" : "no"));
    if (facebook.CurrentAccessToken().empty() || !loggedIn) {
        SetLive(Panel, true);
    }
}

void LoginPanel::OnLoginSuccess(const Platform::LoginResult& result) {
    log_.Debug(Substitute("Logged In as: {0}", result.accountId));
    SetLive(Panel, false);
    OnLoggedIn(result);
}

void LoginPanel::OnOrvaneerror(const Platform::AccountServiceError& error) {
    // A stored login that fails at start (a Google code is gone after a restart) must leave the
    // player a way on, so the panel shows with every error; a login from the panel keeps it.
    SetLive(Panel, true);
    switch (error.code) {
    case AccountErrorCode::AccountNotFound:
        SetLive(RegisterPanel, true);
        return;
    case AccountErrorCode::InvalidEmailAddress:
    case AccountErrorCode::InvalidPassword:
    case AccountErrorCode::InvalidEmailOrPassword:
        ShowProgress("Invalid Email or Password");
        break;
    default:
        ShowProgress(error.errorReport);
        break;
    }
    log_.Debug("Login error code " + std::to_string(static_cast<int>(error.code)));
    log_.Error(error.errorReport);
}

void LoginPanel::OnPlayAsGuestClicked() {
    ShowProgress("Logging In As Guest ...");
    RunFill(1);
    auth_.Authenticate(Authtypes::Silent);
}

void LoginPanel::OnLoginClicked() {
    const std::string email = FieldText(Username);
    ShowProgress(Substitute("Logging In As {0} ...", email));
    RunFill(2);
    auth_.Email = email;
    auth_.Password = FieldText(Password);
    auth_.Authenticate(Authtypes::EmailAndPassword);
}

void LoginPanel::OnRegisterClicked() {
    const std::string password = FieldText(Password);
    if (password != FieldText(ConfirmPassword)) {
        ShowProgress("Passwords do not Match.");
        return;
    }
    const std::string email = FieldText(Username);
    ShowProgress(Substitute("Registering User {0} ...", email));
    RunFill(2);
    auth_.Email = email;
    auth_.Password = password;
    auth_.Authenticate(Authtypes::RegisterOrvaneAccount);
}

void LoginPanel::OnCancelRegisterClicked() {
    for (Core::Text* field : {Username, Password, ConfirmPassword}) {
        // Through the text field holding the text, if any, so that its placeholder shows again.
        Core::Node* holder = field ? field->GetNode().GetParent() : nullptr;
        if (Core::TextField* input = holder ? holder->Find<Core::TextField>() : nullptr;
            input && input->textComponent == field) {
            input->SetText("");
        } else if (field) {
            field->SetText("");
        }
    }
    SetLive(RegisterPanel, false);
    OnRegistrationCancelled();
}

void LoginPanel::OnLoginWithFacebookClicked() {
    ShowProgress("Logging In to Facebook..");
    const std::vector<std::string> permissions(std::begin(FACEBOOK_PERMISSIONS),
                                               std::end(FACEBOOK_PERMISSIONS));
    auth_.Facebook().LogInWithReadPermissions(
        permissions, [self = std::weak_ptr(self_)](const Platform::FacebookLoginResult& result) {
            if (const auto panel = self.lock(); panel && *panel) {
                (*panel)->OnFacebookLoginResult(result);
            }
        });
}

void LoginPanel::OnFacebookLoginResult(const Platform::FacebookLoginResult& result) {
    switch (result.status) {
    case Platform::FacebookLoginStatus::Cancelled:
        ShowProgress("Facebook Login Cancelled.");
        break;
    case Platform::FacebookLoginStatus::Error:
        ShowProgress(result.error);
        break;
    case Platform::FacebookLoginStatus::Success:
        RunFill(2);
        auth_.AuthTicket = result.accessToken;
        auth_.Authenticate(Authtypes::Facebook);
        break;
    }
}

void LoginPanel::OnLoginWithGoogleClicked() {
    auth_.Google().AuthenticateLocalUser(
        [self = std::weak_ptr(self_)](const Platform::GoogleSignInResult& result) {
            if (const auto panel = self.lock(); panel && *panel) {
                (*panel)->OnGoogleSignInResult(result);
            }
        });
}

void LoginPanel::OnGoogleSignInResult(const Platform::GoogleSignInResult& result) {
    if (!result.serverAuthCode) {
        // A plain refusal changes nothing; a sign-in that can say why it failed (one that is
        // not set up in this build) says so.
        if (!result.failureReason.empty()) {
            ShowProgress(result.failureReason);
        }
        return;
    }
    auth_.AuthTicket = *result.serverAuthCode;
    auth_.Authenticate(Authtypes::Google);
}

void LoginPanel::ShowProgress(std::string_view label) {
    // A fill under way would clear the label when it ends: it stops, so that an error shown
    // here stays until the player acts again.
    if (ProgressBar) {
        ProgressBar->SetLabel(label);
        ProgressBar->ResetFill();
    }
}

void LoginPanel::RunFill(int runs) {
    if (!ProgressBar) {
        return;
    }
    if (runs <= 1) {
        ProgressBar->AnimateFill([this] { ClearProgress(); });
    } else {
        ProgressBar->AnimateFill([this] { ProgressBar->AnimateFill([this] { ClearProgress(); }); });
    }
}

void LoginPanel::ClearProgress() {
    ProgressBar->SetLabel("");
    ProgressBar->ResetFill();
}

void LoginPanel::SetLive(Core::Node* node, bool active) {
    if (node) {
        node->SetLive(active);
    }
}

std::string LoginPanel::FieldText(const Core::Text* field) const {
    return field ? field->GetText() : std::string();
}

} // namespace Tessel::Game::Scenes
