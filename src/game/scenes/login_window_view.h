// The second login panel, for placing inside another screen: the login panel's fields and
// behaviour over a wrapper of its own, which shows its `Next` object on a successful login
// instead of leaving the scene; and the panel shown once logged in, holding only remember-me.
#pragma once

#include "core/behaviour.h"
#include "game/scenes/login_panel.h"

namespace Tessel::Game::Scenes {

class LoginWindowView final : public Core::Behaviour, public LoginPanel {
public:
    // The wrapper and the log outlive the view.
    LoginWindowView(Common::OrvaneAuthService& auth, Core::Log& log) : LoginPanel(auth, log) {}

    // Builds the view under `parent`: the login panel's layout and the `Next` button.
    static LoginWindowView& Build(Core::Node& parent, Core::Engine& engine,
                                  Common::OrvaneAuthService& auth);

    // Hidden at start and when registration is cancelled; shown on a successful login.
    Core::Node* Next = nullptr;

    std::unique_ptr<Core::Attachment> Clone() const override { return nullptr; }
    void OnCreated() override;
    void OnReady() override;

protected:
    void OnLoggedIn(const Platform::LoginResult& result) override;
    void OnRegistrationCancelled() override;
};

class LoggedInWindowView final : public Core::Behaviour {
public:
    // The wrapper outlives the view.
    explicit LoggedInWindowView(Common::OrvaneAuthService& auth) : auth_(auth) {}

    // Builds the view under `parent`: a panel with the remember-me toggle.
    static LoggedInWindowView& Build(Core::Node& parent, Common::OrvaneAuthService& auth);

    Core::Toggle* RememberMe = nullptr;

    std::unique_ptr<Core::Attachment> Clone() const override { return nullptr; }
    // The toggle shows the stored remember-me whenever the panel is shown, and stores each
    // change at once.
    void OnCreated() override;
    void OnLive() override;

private:
    void ShowRememberMe();

    Common::OrvaneAuthService& auth_;
};

} // namespace Tessel::Game::Scenes
