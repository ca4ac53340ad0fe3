/*
 * Runs the login screen: it builds the widgets, turns button presses into calls on the auth
 * service and shows the service's answers. A click stores the credentials or ticket on the service
 * before calling Authenticate, and the outcome comes back through the service's static events,
 * which StartPanel subscribes to and the destructor leaves. Facebook and Google first run their
 * own sign-in, whose callback supplies the ticket. The progress label and bar are shared by these
 * paths, so ShowProgress has to come before RunFill: it resets the fill. Widget pointers may be
 * null, and the handlers then skip that widget.
 */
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
// Texts straight on the screen's dark background, outside any panel or button.
constexpr Core::Color SCREEN_TEXT_COLOR{1.0f, 1.0f, 1.0f, 1.0f};
// The remember-me box is as large as a finger's touch; its label is part of the toggle, so
// that a touch on the words turns it too.
constexpr Core::Vector2 REMEMBER_ME_ROW_SIZE{800, 136}; // canvas units
constexpr float REMEMBER_ME_BOX_SIZE = 130.0f;          // canvas units
constexpr std::string_view REMEMBER_ME_BOX_SPRITE = "UI/Panel";
constexpr std::string_view REMEMBER_ME_CHECK_SPRITE = "UI/Tick";
constexpr Core::Vector2 PROGRESS_TRACK_SIZE{900, 56}; // canvas units
constexpr std::string_view PROGRESS_TRACK_SPRITE = "Game/ProgressBarGrey";
constexpr std::string_view PROGRESS_FILL_SPRITE = "Game/ProgressBarColor";
constexpr int EMAIL_LIMIT = 254;    // characters, the longest address mail can carry
constexpr int PASSWORD_LIMIT = 128; // characters

// Replaces the first "{0}" only and does not scan the inserted value, so an address that itself
// contains "{0}" is shown as typed. A pattern without the marker comes back unchanged.
std::string Substitute(std::string_view pattern, std::string_view value) {
    std::string text(pattern);
    if (const std::size_t at = text.find("{0}"); at != std::string::npos) {
        text.replace(at, 3, value);
    }
    return text;
}

// Converts canvas units to sprite units at 100 to one: the 900 by 56 progress track becomes a
// sprite of 9 by 0.56.
Core::Sprite SpriteOfSize(std::string_view name, float width, float height) {
    return {std::string(name), width / 100.0f, height / 100.0f};
}

} // namespace

// Lays the box at the row's left end and the words in what remains, all measured from the row's
// centre. The toggle sits on the row itself, not on the box, so the whole 800 by 136 area reacts.
Core::Toggle& LoginPanel::RememberMeRow(Core::Node& parent, Core::Vector2 centre) {
    using namespace Core::PopupLayout;
    Core::Node& row = Element(parent, "RememberMe", centre, REMEMBER_ME_ROW_SIZE);
    // The row takes the touch but shows nothing of its own: the box and the words show it.
    row.Attach<Core::Image>().SetOpacity(0.0f);
    Core::Toggle& toggle = row.Attach<Core::Toggle>();
    // Centre of a box flush with the row's left edge: (130 - 800) / 2 = -335, so it covers -400 to
    // -270.
    const float boxX = (REMEMBER_ME_BOX_SIZE - REMEMBER_ME_ROW_SIZE.x) / 2.0f;
    Core::Image& box =
        Picture(row, "Box", {boxX, 0}, {REMEMBER_ME_BOX_SIZE, REMEMBER_ME_BOX_SIZE},
                SpriteOfSize(REMEMBER_ME_BOX_SPRITE, REMEMBER_ME_BOX_SIZE, REMEMBER_ME_BOX_SIZE));
    const float check = REMEMBER_ME_BOX_SIZE * 0.8f;
    toggle.graphic = &Picture(box.GetNode(), "Checkmark", {}, {check, check},
                              SpriteOfSize(REMEMBER_ME_CHECK_SPRITE, check, check))
                          .GetNode();
    // The 40 units are the gap between box and words: the label is 800 - 130 - 40 = 630 wide and
    // centred at (800 - 630) / 2 = 85, so it runs from -230 to the row's right edge at 400.
    const float labelWidth = REMEMBER_ME_ROW_SIZE.x - REMEMBER_ME_BOX_SIZE - 40.0f;
    Core::Text& label =
        Label(row, "RememberMeLabel", {(REMEMBER_ME_ROW_SIZE.x - labelWidth) / 2.0f, 0},
              {labelWidth, REMEMBER_ME_ROW_SIZE.y}, FIELD_FONT_SIZE);
    label.alignment = Core::TextAlignment::Left;
    label.SetColor(SCREEN_TEXT_COLOR);
    label.SetText("Remember Me");
    return toggle;
}

// self_ is a shared cell holding the panel's address. The sign-in callbacks keep a weak pointer to
// it instead of a bare this, since their answer may come after the panel is gone.
LoginPanel::LoginPanel(OrvaneAuthService& auth, Core::Log& log)
    : auth_(auth), log_(log), self_(std::make_shared<LoginPanel*>(this)) {}

// The cell is cleared first, so a sign-in callback that still reaches it finds null and does
// nothing. The events are static members of the service and outlive this panel; a listener left
// behind would call into a destroyed object.
LoginPanel::~LoginPanel() {
    *self_ = nullptr;
    OrvaneAuthService::OnDisplayAuthentication.RemoveListener(displayListener_);
    OrvaneAuthService::OnLoginSuccess.RemoveListener(successListener_);
    OrvaneAuthService::OnOrvaneError.RemoveListener(errorListener_);
}

// Positions are offsets from the parent's centre, with y growing upwards. The four login buttons
// stand 140 apart and are 110 high, which leaves gaps of 30. The Google button ends at -315 and
// the registration block starts at -480 + 130 = -350, so moving one means checking the other.
void LoginPanel::BuildLayout(Core::Node& canvas, Core::Engine& engine, LoginPanel& panel) {
    using namespace Core::PopupLayout;
    Core::Node& box = Element(canvas, "Panel", {0, 200}, {900, 1300});
    panel.Panel = &box;
    Core::TextField& email =
        Field(box, "Username", {0, 550}, FIELD_SIZE, FIELD_FONT_SIZE, "E-mail address");
    email.characterLimit = EMAIL_LIMIT;
    // The panel keeps the text inside the field, not the field itself; OnCancelRegisterClicked has
    // to find its way back to the field through the parent node.
    panel.Username = email.textComponent;
    Core::TextField& password =
        Field(box, "Password", {0, 420}, FIELD_SIZE, FIELD_FONT_SIZE, "Password");
    password.characterLimit = PASSWORD_LIMIT;
    panel.Password = password.textComponent;
    panel.Password->obscured = true;
    // The enter key in the password field logs in, as the button does.
    password.onSubmit.AddListener([&panel](const std::string&) { panel.OnLoginClicked(); });

    panel.RememberMe = &RememberMeRow(box, {0, 300});

    panel.LoginButton = &Button(box, "LoginButton", {0, 160}, BUTTON_SIZE, "Log In");
    panel.PlayAsGuestButton =
        &Button(box, "PlayAsGuestButton", {0, 20}, BUTTON_SIZE, "Play as Guest");
    panel.LoginWithFacebook =
        &Button(box, "LoginWithFacebook", {0, -120}, BUTTON_SIZE, "Log In with Facebook");
    panel.LoginWithGoogle =
        &Button(box, "LoginWithGoogle", {0, -260}, BUTTON_SIZE, "Log In with Google");

    // Registration reuses the e-mail and password fields above and adds just the confirmation and
    // its two buttons. As a child of the box, it can be shown only while the box is.
    Core::Node& registration = Element(box, "RegisterPanel", {0, -480}, {900, 260});
    panel.RegisterPanel = &registration;
    Core::TextField& confirmation = Field(registration, "ConfirmPassword", {0, 70}, FIELD_SIZE,
                                          FIELD_FONT_SIZE, "Confirm Password");
    // Must equal the password field's limit: with a lower one, a long password could never be
    // confirmed.
    confirmation.characterLimit = PASSWORD_LIMIT;
    panel.ConfirmPassword = confirmation.textComponent;
    panel.ConfirmPassword->obscured = true;
    panel.RegisterButton =
        &Button(registration, "RegisterButton", {-220, -60}, {400, 110}, "Register");
    panel.CancelRegisterButton =
        &Button(registration, "CancelRegisterButton", {220, -60}, {400, 110}, "Cancel");

    // The label says what is under way above a slim bar; the bar shows only while it fills,
    // so that the screen shows no empty bar while the player chooses how to log in.
    Core::Node& bar = Element(canvas, "ProgressBar", {0, -650}, {900, 160});
    // The bar hangs from the canvas, not from the login box, so hiding the box after a login
    // leaves the label and fill in place.
    panel.ProgressBar = &bar.Attach<UI::LoginProgressBar>(engine);
    const auto barSprite = [](std::string_view name) {
        return SpriteOfSize(name, PROGRESS_TRACK_SIZE.x, PROGRESS_TRACK_SIZE.y);
    };
    Core::Node& track =
        Picture(bar, "Track", {0, -40}, PROGRESS_TRACK_SIZE, barSprite(PROGRESS_TRACK_SPRITE))
            .GetNode();
    panel.ProgressBar->track = &track;
    // The fill grows from the track's left end.
    Core::Node& fill =
        Picture(track, "Fill", {}, PROGRESS_TRACK_SIZE, barSprite(PROGRESS_FILL_SPRITE)).GetNode();
    Core::RectLayout& fillLayout = *fill.Find<Core::RectLayout>();
    // With both anchors and the pivot on the left edge, a change of width moves the right end
    // alone; a centred pivot would make the fill grow both ways.
    fillLayout.anchorMin = fillLayout.anchorMax = fillLayout.pivot = {0.0f, 0.5f};
    panel.ProgressBar->fillBar = &fill;
    panel.ProgressBar->label = &Label(bar, "Label", {0, 40}, {880, 80}, FIELD_FONT_SIZE);
    panel.ProgressBar->label->SetColor(SCREEN_TEXT_COLOR);
    panel.ProgressBar->ResetFill();
}

// Prepares the sign-in providers and the remember-me switch. It has to run before StartPanel,
// whose Authenticate call should already see a stored login cleared here.
void LoginPanel::WakePanel() {
    Platform::FacebookLogin& facebook = auth_.Facebook();
    facebook.Initialise([self = std::weak_ptr(self_)] {
        if (const auto panel = self.lock(); panel && *panel) {
            (*panel)->OnFacebookInitialised();
        }
    });
    Platform::GoogleSignInConfiguration google;
    google.additionalScopes = {"profile"};
    // OnGoogleSignInResult logs in with the server auth code and gives up without one, so this
    // request must stay on.
    google.requestServerAuthCode = true;
    google.forceRefresh = false;
    google.enableDebugLogging = true;
    auth_.Google().Configure(google);

    // Comes before the toggle is set below, so that the toggle shows the state after the clearing.
    if (ClearStoredLogin) {
        auth_.UnlinkSilentAuth();
        auth_.ClearRememberMe();
        auth_.SetAuthType(Authtypes::None);
    }
    if (RememberMe) {
        // Shows the stored choice without raising a change, and before the listener is added, so
        // that displaying it does not write it back. Later turns of the toggle go straight to the
        // service.
        RememberMe->SetIsOnWithoutNotify(auth_.RememberMe());
        RememberMe->onValueChanged.AddListener([this](bool on) { auth_.SetRememberMe(on); });
    }
}

// Hides both panels, then subscribes, and calls Authenticate last: an event raised during that
// call would be lost if the listeners came later. The login box appears only when the service asks
// for it or reports an error.
void LoginPanel::StartPanel() {
    SetLive(Panel, false);
    SetLive(RegisterPanel, false);
    displayListener_ = OrvaneAuthService::OnDisplayAuthentication.AddListener(
        [this] { OnDisplayAuthentication(); });
    successListener_ = OrvaneAuthService::OnLoginSuccess.AddListener(
        [this](const Platform::LoginResult& result) { OnLoginSuccess(result); });
    errorListener_ = OrvaneAuthService::OnOrvaneError.AddListener(
        [this](const Platform::AccountServiceError& error) { OnOrvaneerror(error); });

    // Binds a button to a member function and passes over buttons that are not set, so a layout
    // may leave some out.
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

// An access token that Facebook already holds logs the player in without a click. With no token
// nothing happens here, and showing the panel is left to OnDisplayAuthentication.
void LoginPanel::OnFacebookInitialised() {
    const std::string token = auth_.Facebook().CurrentAccessToken();
    if (token.empty()) {
        return;
    }
    auth_.AuthTicket = token;
    auth_.Authenticate(Authtypes::Facebook);
}

// Shows the login box unless Facebook is initialised, logged in and holding a token. In that one
// case the box is left as it is, because OnFacebookInitialised uses the token to log in.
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
        // An unknown account is treated as an offer to register, not as a failure: it returns
        // early, without an error text or a log entry, and what was typed stays in the fields for
        // OnRegisterClicked.
        SetLive(RegisterPanel, true);
        return;
    case AccountErrorCode::InvalidEmailAddress:
    case AccountErrorCode::InvalidPassword:
    case AccountErrorCode::InvalidEmailOrPassword:
        // Three codes share one text, so the player is not told which of the two entries was
        // wrong.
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
    // Two fill runs here against one for a guest. The fill is timed by the bar and does not follow
    // the request's real progress.
    RunFill(2);
    auth_.Email = email;
    auth_.Password = FieldText(Password);
    auth_.Authenticate(Authtypes::EmailAndPassword);
}

void LoginPanel::OnRegisterClicked() {
    const std::string password = FieldText(Password);
    // Compared before anything is stored on the service, so a mismatch sends no request and leaves
    // the fields for correction.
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
        // The parent counts only if it is a text field that owns this very text; otherwise the
        // text is cleared directly.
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
    // No fill starts yet, so nothing clears this label while the player is in Facebook's own
    // dialog; it stays until the result arrives.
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
        // The label from the click is still up and now stands over the fill, whose end clears it.
        // ShowProgress is not needed again.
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
    // The code is optional, and its absence is how a refused or failed sign-in is recognised.
    // Nothing was shown at the click, so there is no label to take back.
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

// Plays the fill once for 1 or less and twice for anything above, so RunFill(5) also gives two
// runs. The second run starts from the first one's completion, and the label is cleared after the
// last.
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

// Reached only from the end of a fill, which RunFill starts only when the bar exists; a new caller
// would have to check ProgressBar itself.
void LoginPanel::ClearProgress() {
    ProgressBar->SetLabel("");
    ProgressBar->ResetFill();
}

void LoginPanel::SetLive(Core::Node* node, bool active) {
    if (node) {
        node->SetLive(active);
    }
}

// A field that is not set reads as empty text, the same as one left blank.
std::string LoginPanel::FieldText(const Core::Text* field) const {
    return field ? field->GetText() : std::string();
}

} // namespace Tessel::Game::Scenes
