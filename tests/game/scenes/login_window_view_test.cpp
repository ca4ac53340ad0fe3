/*
 * Checks the login panel and the logged-in panel, both built under one root and driven by setting
 * fields and pressing buttons. Each tap also runs the engine past the button's delay, so the
 * action has happened before labels and visibility are read. The logged-in panel saves through its
 * own wrapper, and the tests read the result back from the rig's store.
 */
#include "core/animated_button.h"
#include "core/behaviour.h"
#include "core/engine.h"
#include "core/graphic.h"
#include "core/toggle.h"
#include "game/common/orvane_auth_service.h"
#include "game/scenes/login_window_view.h"
#include "game/ui/login_progress_bar.h"
#include "support/login_rig.h"

#include <gtest/gtest.h>

namespace Tessel::Game::Scenes {
namespace {

using Testing::LOGIN_PASSWORD;

constexpr const char* EMAIL = "ann@example.com";

class LoginWindowViewTest : public ::testing::Test {
protected:
    // The two views are references, so `rig`, `wrapper`, `engine` and `root` must stay declared
    // before them. Both panels are in place before `root` is told that it is created and ready.
    LoginWindowViewTest()
        : view(LoginWindowView::Build(root, engine, *wrapper)),
          loggedIn(LoggedInWindowView::Build(root, *wrapper)) {
        Core::NotifyCreated(root);
        Core::NotifyReady(root);
    }

    void Tap(Core::AnimatedButton* button) {
        button->Press();
        engine.Advance(Core::SecondsToMicroseconds(Core::AnimatedButton::ACTION_DELAY));
    }

    Testing::LoginRig rig;
    // The second panel's own wrapper over the same services.
    std::unique_ptr<Common::OrvaneAuthService> wrapper = rig.MakeWrapper();
    Core::Engine engine{rig.log};
    Core::Node root{engine, "Canvas"};
    LoginWindowView& view;
    LoggedInWindowView& loggedIn;
};

TEST_F(LoginWindowViewTest, NextIsHiddenAtStartAndShownOnASuccessfulLogin) {
    ASSERT_NE(view.Next, nullptr);
    EXPECT_FALSE(view.Next->IsLiveSelf());
    EXPECT_TRUE(view.Panel->IsLiveSelf());
    Tap(view.PlayAsGuestButton);
    EXPECT_EQ(view.ProgressBar->Label(), "Logging In As Guest ...");
    EXPECT_FALSE(view.Panel->IsLiveSelf());
    EXPECT_TRUE(view.Next->IsLiveSelf());
}

TEST_F(LoginWindowViewTest, CancellingRegistrationHidesNextAndClearsTheFields) {
    // Switched on by hand, so the false values below can come from the cancel alone.
    view.Next->SetLive(true);
    view.RegisterPanel->SetLive(true);
    view.Username->SetText(EMAIL);
    view.Password->SetText(LOGIN_PASSWORD);
    Tap(view.CancelRegisterButton);
    EXPECT_FALSE(view.Next->IsLiveSelf());
    EXPECT_FALSE(view.RegisterPanel->IsLiveSelf());
    EXPECT_EQ(view.Username->GetText(), "");
    EXPECT_EQ(view.Password->GetText(), "");
}

TEST_F(LoginWindowViewTest, TheViewSharesTheLoginScreensAnswers) {
    view.Username->SetText("not an address");
    view.Password->SetText(LOGIN_PASSWORD);
    Tap(view.LoginButton);
    EXPECT_EQ(view.ProgressBar->Label(), "Invalid Email or Password");
    EXPECT_FALSE(view.Next->IsLiveSelf());
}

TEST_F(LoginWindowViewTest, TheLoggedInPanelShowsRememberMeWheneverItIsShownAndStoresChanges) {
    EXPECT_FALSE(loggedIn.RememberMe->IsOn());
    loggedIn.RememberMe->SetIsOn(true);
    // The default of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(rig.store.GetInt(Common::OrvaneAuthService::REMEMBER_ME_KEY, -1), 1);

    // The setting changes while the panel is hidden and its toggle still on, so finding it off
    // afterwards shows that showing the panel reads the value again.
    loggedIn.GetNode().SetLive(false);
    wrapper->SetRememberMe(false);
    loggedIn.GetNode().SetLive(true);
    EXPECT_FALSE(loggedIn.RememberMe->IsOn());
}

} // namespace
} // namespace Tessel::Game::Scenes
