/*
 * Places the login panel inside another screen and, separately, a bare remember-me toggle, each
 * working on the account wrapper it is handed. The wake and start hooks pass control to WakePanel
 * and StartPanel; the panel then calls back through the OnLoggedIn and OnRegistrationCancelled
 * overrides, which switch Next on and off.
 */
#include "game/scenes/login_window_view.h"

#include "core/animated_button.h"
#include "core/engine.h"
#include "core/graphic.h"
#include "core/popup_layout.h"
#include "core/toggle.h"
#include "game/common/orvane_auth_service.h"

namespace Tessel::Game::Scenes {

LoginWindowView& LoginWindowView::Build(Core::Node& parent, Core::Engine& engine,
                                        Common::OrvaneAuthService& auth) {
    Core::Node& root = Core::PopupLayout::Element(parent, "LoginWindowView", {}, {1080, 1920});
    LoginWindowView& view = root.Attach<LoginWindowView>(auth, engine.GetLog());
    BuildLayout(root, engine, view);
    view.Next = &Core::PopupLayout::Button(root, "Next", {0, -820}, {600, 110}, "Next").GetNode();
    return view;
}

void LoginWindowView::OnCreated() {
    WakePanel();
}

void LoginWindowView::OnReady() {
    // Next is hidden before StartPanel, which logs in the stored way: a success arriving during
    // that call would otherwise be hidden again.
    if (Next) {
        Next->SetLive(false);
    }
    StartPanel();
}

void LoginWindowView::OnLoggedIn(const Platform::LoginResult&) {
    if (Next) {
        Next->SetLive(true);
    }
}

void LoginWindowView::OnRegistrationCancelled() {
    if (Next) {
        Next->SetLive(false);
    }
}

LoggedInWindowView& LoggedInWindowView::Build(Core::Node& parent, Common::OrvaneAuthService& auth) {
    using namespace Core::PopupLayout;
    Core::Node& root = Element(parent, "LoggedInWindowView", {}, {900, 300});
    LoggedInWindowView& view = root.Attach<LoggedInWindowView>(auth);
    view.RememberMe = &LoginPanel::RememberMeRow(root, {0, 0});
    return view;
}

void LoggedInWindowView::OnCreated() {
    ShowRememberMe();
    if (RememberMe) {
        RememberMe->onValueChanged.AddListener([this](bool on) { auth_.SetRememberMe(on); });
    }
}

void LoggedInWindowView::OnLive() {
    ShowRememberMe();
}

void LoggedInWindowView::ShowRememberMe() {
    if (RememberMe) {
        // Set without notifying, or showing the stored value would run the listener from OnCreated
        // and write it straight back.
        RememberMe->SetIsOnWithoutNotify(auth_.RememberMe());
    }
}

} // namespace Tessel::Game::Scenes
