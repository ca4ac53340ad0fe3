// The login panel's logic, shared by the login screen and the second login panel: its fields,
// the six buttons, the remember-me toggle, the progress label and fill, and the answers to the
// account wrapper's three events. What a successful login leads to is left to the holder.
#pragma once

#include "core/event.h"
#include "core/rect_layout.h"
#include "platform/account_service.h"

#include <memory>
#include <string>
#include <string_view>

namespace Tessel::Core {
class AnimatedButton;
class Engine;
class Log;
class Node;
class Text;
class Toggle;
} // namespace Tessel::Core

namespace Tessel::Game::Common {
class OrvaneAuthService;
}

namespace Tessel::Platform {
struct FacebookLoginResult;
struct GoogleSignInResult;
} // namespace Tessel::Platform

namespace Tessel::Game::UI {
class LoginProgressBar;
}

namespace Tessel::Game::Scenes {

class LoginPanel {
public:
    // The read permissions asked of a Facebook login.
    static constexpr std::string_view FACEBOOK_PERMISSIONS[] = {"public_profile", "email",
                                                                "user_friends"};

    // The wrapper and the log must outlive the panel.
    LoginPanel(Common::OrvaneAuthService& auth, Core::Log& log);
    LoginPanel(const LoginPanel&) = delete;
    LoginPanel& operator=(const LoginPanel&) = delete;
    // Stops listening to the wrapper's events and forgets the social answers still to come.
    virtual ~LoginPanel();

    // Builds the default layout under `canvas`: the panel with its fields, buttons, toggle and
    // registration part, and the progress bar below it, and sets the fields to them.
    static void BuildLayout(Core::Node& canvas, Core::Engine& engine, LoginPanel& panel);
    // The remember-me toggle as a row under `parent` centred at `centre`: a box showing a tick
    // while it is on, and its label, both taking the touch.
    static Core::Toggle& RememberMeRow(Core::Node& parent, Core::Vector2 centre);

    // Forgets every stored login when the panel wakes: a development switch.
    bool ClearStoredLogin = false;
    Core::Text* Username = nullptr; // the e-mail field
    Core::Text* Password = nullptr;
    Core::Text* ConfirmPassword = nullptr;
    Core::AnimatedButton* LoginButton = nullptr;
    Core::AnimatedButton* PlayAsGuestButton = nullptr;
    Core::AnimatedButton* LoginWithFacebook = nullptr;
    Core::AnimatedButton* LoginWithGoogle = nullptr;
    Core::AnimatedButton* RegisterButton = nullptr;
    Core::AnimatedButton* CancelRegisterButton = nullptr;
    Core::Toggle* RememberMe = nullptr;
    UI::LoginProgressBar* ProgressBar = nullptr;
    Core::Node* RegisterPanel = nullptr; // the confirm-password part
    Core::Node* Panel = nullptr;         // the whole login panel
    Platform::InfoRequestParameters InfoRequestParams;

    Common::OrvaneAuthService& Auth() const { return auth_; }

    // The wrapper's events.
    void OnDisplayAuthentication();
    void OnLoginSuccess(const Platform::LoginResult& result);
    void OnOrvaneerror(const Platform::AccountServiceError& error);

    // The buttons' actions.
    void OnPlayAsGuestClicked();
    void OnLoginClicked();
    void OnRegisterClicked();
    void OnCancelRegisterClicked();
    void OnLoginWithFacebookClicked();
    void OnLoginWithGoogleClicked();

    void OnFacebookInitialised();
    void OnFacebookLoginResult(const Platform::FacebookLoginResult& result);
    void OnGoogleSignInResult(const Platform::GoogleSignInResult& result);

protected:
    // When the holder wakes: starts the social sign-ins, carries out ClearStoredLogin and shows
    // remember-me on its toggle, whose changes are stored at once.
    void WakePanel();
    // When the holder starts: hides the panel, listens to the wrapper, connects the buttons,
    // hands InfoRequestParams to the wrapper and logs in the stored way.
    void StartPanel();

    // What a successful login leads to, after the panel has been hidden.
    virtual void OnLoggedIn(const Platform::LoginResult& result) = 0;
    // Registration was cancelled and the fields cleared.
    virtual void OnRegistrationCancelled() {}

private:
    // Shows the label over an empty, still bar.
    void ShowProgress(std::string_view label);
    // A fill from empty that runs once, or twice in a row, after which the label is cleared and
    // the fill reset.
    void RunFill(int runs);
    void ClearProgress();
    void SetLive(Core::Node* node, bool active);
    std::string FieldText(const Core::Text* field) const;

    Common::OrvaneAuthService& auth_;
    Core::Log& log_;
    Core::Event<>::ListenerId displayListener_ = 0;
    Core::Event<const Platform::LoginResult&>::ListenerId successListener_ = 0;
    Core::Event<const Platform::AccountServiceError&>::ListenerId errorListener_ = 0;
    // Social sign-ins may answer after the panel has gone; their callbacks hold this weakly.
    std::shared_ptr<LoginPanel*> self_;
};

} // namespace Tessel::Game::Scenes
