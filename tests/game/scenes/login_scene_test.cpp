/*
 * Checks the login screen through a rig that stands in for the account service, Facebook, Google,
 * both stores and the scene changes. A test prepares what an earlier run left behind, loads the
 * scene, types and taps, then reads the label, the two panels and the stored kind of login. A
 * login that succeeds leads to the home screen after a transition, so frames have to run before
 * that can be seen. The service's identifier and its success event are static and outlive a scene,
 * which matters for tests that start the game a second time.
 */
#include "core/graphic.h"
#include "core/toggle.h"
#include "game/common/orvane_auth_service.h"
#include "game/scenes/login_scene.h"
#include "game/ui/login_progress_bar.h"
#include "support/login_scene_rig.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace Tessel::Game::Scenes {
namespace {

using Common::Authtypes;
using Testing::LOGIN_PASSWORD;
using Testing::LoginSceneRig;

constexpr const char* EMAIL = "ann@example.com";

// Joins the rig with short readers for the screen. They go through scene, so a test must have
// loaded it before calling them.
class LoginSceneTest : public ::testing::Test {
protected:
    std::string Label() const { return scene->ProgressBar->Label(); }
    bool PanelShown() const { return scene->Panel->IsLiveSelf(); }
    bool RegisterPanelShown() const { return scene->RegisterPanel->IsLiveSelf(); }
    // Sets all three fields; leaving out the confirmation also empties whatever was in that field.
    void Type(const std::string& email, const std::string& password,
              const std::string& confirmation = "") {
        scene->Username->SetText(email);
        scene->Password->SetText(password);
        scene->ConfirmPassword->SetText(confirmation);
    }
    // Lets the transition run and tells whether the home screen was reached.
    bool ReachedHome() {
        // Runs 1.5 seconds of frames, so asking the question moves the game on. Labels and panels
        // that belong to the moment before the transition must be read first.
        rig.FramesFor(1.5);
        return rig.scenes.CurrentSceneName() == "HomeScene";
    }
    // What a new start of the game forgets: everything the wrapper holds in memory.
    void Restart() {
        // The stores are left alone, so whatever the next load still knows must have come from
        // them.
        rig.wrapper.Email.clear();
        rig.wrapper.Password.clear();
        rig.wrapper.AuthTicket.clear();
        Common::OrvaneAuthService::OrvaneId.clear();
    }
    // A remembered e-mail login of the last run, as the wrapper stores it.
    void StoreRememberedLogin(int authType) {
        // The kind of login and the flag go to the ordinary store, while the identifier goes to
        // the protected one; a remembered login needs all three.
        EXPECT_EQ(rig.accounts.store.SetInt(Common::OrvaneAuthService::AUTH_TYPE_KEY, authType),
                  Platform::StoreResult::Written);
        EXPECT_EQ(rig.accounts.store.SetInt(Common::OrvaneAuthService::REMEMBER_ME_KEY, 1),
                  Platform::StoreResult::Written);
        EXPECT_EQ(rig.accounts.protectedStore.SetString(
                      Common::OrvaneAuthService::REMEMBER_ME_ID_KEY, "id"),
                  Platform::StoreResult::Written);
    }
    // The fallback of -1 tells a key that was never written from a stored 0, which is what
    // clearing the login leaves.
    int StoredAuthType() const {
        return rig.accounts.store.GetInt(Common::OrvaneAuthService::AUTH_TYPE_KEY, -1);
    }

    LoginSceneRig rig;
    // Set by each test from Load, and set again after a second load so that the helpers read the
    // new scene.
    LoginScene* scene = nullptr;
};

TEST_F(LoginSceneTest, TheFirstStartShowsThePanelWithoutItsRegistrationPart) {
    scene = &rig.Load();
    EXPECT_TRUE(PanelShown());
    EXPECT_FALSE(RegisterPanelShown());
    // The password fields are drawn as dots, never as what was typed.
    EXPECT_TRUE(scene->Password->obscured);
    EXPECT_TRUE(scene->ConfirmPassword->obscured);
    EXPECT_FALSE(scene->Username->obscured);
    // Facebook is ready at once unless a test says otherwise, so its login state is already in the
    // log after the load.
    EXPECT_TRUE(rig.Logged("Facebook logged in: no"));
    EXPECT_FALSE(ReachedHome());
}

TEST_F(LoginSceneTest, ThePanelIsShownBeforeFacebookIsReady) {
    // Holds Facebook's start-up back until CompleteInitialisation is called; here it is never
    // called, and the panel must appear all the same.
    rig.accounts.facebook.completeAtOnce = false;
    scene = &rig.Load();
    EXPECT_TRUE(PanelShown());
    EXPECT_TRUE(rig.Logged("FB Not Init"));
}

TEST_F(LoginSceneTest, TheScreenConfiguresGoogleSignInWhenItWakes) {
    scene = &rig.Load();
    // No button has been tapped yet, so the single configuration comes from loading the screen.
    ASSERT_EQ(rig.accounts.google.configurations.size(), 1u);
    const Platform::GoogleSignInConfiguration& google = rig.accounts.google.configurations[0];
    EXPECT_EQ(google.additionalScopes, std::vector<std::string>{"profile"});
    EXPECT_TRUE(google.requestServerAuthCode);
    EXPECT_FALSE(google.forceRefresh);
    EXPECT_TRUE(google.enableDebugLogging);
}

TEST_F(LoginSceneTest, TheScreensInfoRequestGoesWithEveryLogin) {
    rig.accounts.RegisterAccount(EMAIL);
    // The callback changes the scene as part of the load, as settings made on the scene itself
    // would.
    scene = &rig.Load([](LoginScene& login) { login.InfoRequestParams.getUserAccountInfo = true; });
    std::optional<std::string> userName;
    // The event is static and the listener writes to a local variable, so it is removed again
    // before the test ends; otherwise a later login would call it with a dead reference.
    const auto listener = Common::OrvaneAuthService::OnLoginSuccess.AddListener(
        [&](const Platform::LoginResult& result) { userName = result.userName; });
    Type(EMAIL, LOGIN_PASSWORD);
    rig.Tap(scene->LoginButton);
    Common::OrvaneAuthService::OnLoginSuccess.RemoveListener(listener);
    // Stays empty if the login fails or if its answer comes without the account information asked
    // for.
    EXPECT_TRUE(userName.has_value());
}

TEST_F(LoginSceneTest, AGuestIsLoggedInAndLedToTheHomeScreen) {
    scene = &rig.Load();
    rig.Tap(scene->PlayAsGuestButton);
    EXPECT_EQ(Label(), "Logging In As Guest ...");
    EXPECT_FALSE(PanelShown());
    // A guest login is stored as kind 1, the value the next test starts from.
    EXPECT_EQ(StoredAuthType(), 1);
    EXPECT_TRUE(rig.Logged("Logged In as: " + Common::OrvaneAuthService::OrvaneId));
    EXPECT_TRUE(ReachedHome());
}

TEST_F(LoginSceneTest, AfterAGuestLoginTheNextStartMovesOnWithoutThePanel) {
    EXPECT_EQ(rig.accounts.store.SetInt(Common::OrvaneAuthService::AUTH_TYPE_KEY, 1),
              Platform::StoreResult::Written);
    // No button is tapped here: the stored kind alone makes the screen log in while it loads.
    scene = &rig.Load();
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(ReachedHome());
}

TEST_F(LoginSceneTest, AStoredGoogleLoginWithoutItsCodeFailsAtStartAndShowsThePanel) {
    // Kind 7 is what a Google sign-in stores, but its one-time code is not kept. The automatic
    // attempt therefore fails and has to give the panel back with a message.
    EXPECT_EQ(rig.accounts.store.SetInt(Common::OrvaneAuthService::AUTH_TYPE_KEY, 7),
              Platform::StoreResult::Written);
    scene = &rig.Load();
    EXPECT_TRUE(PanelShown());
    EXPECT_NE(Label(), "");
    EXPECT_FALSE(ReachedHome());
}

TEST_F(LoginSceneTest, AnAddressWithoutAnAccountOpensTheRegistrationPart) {
    scene = &rig.Load();
    Type("nobody@example.com", LOGIN_PASSWORD);
    rig.Tap(scene->LoginButton);
    EXPECT_EQ(Label(), "Logging In As nobody@example.com ...");
    EXPECT_TRUE(RegisterPanelShown());
    EXPECT_TRUE(PanelShown());

    // The fill runs twice in a row, and then the label is cleared.
    rig.Seconds(UI::LoginProgressBar::FILL_TIME);
    // After one fill time the bar is in its second run, so the label must still stand; after the
    // second run the bar is empty and the label goes.
    EXPECT_TRUE(scene->ProgressBar->IsFilling());
    EXPECT_EQ(Label(), "Logging In As nobody@example.com ...");
    rig.Seconds(UI::LoginProgressBar::FILL_TIME);
    EXPECT_FALSE(scene->ProgressBar->IsFilling());
    EXPECT_EQ(Label(), "");
    EXPECT_FLOAT_EQ(scene->ProgressBar->Fill(), 0.0f);
}

TEST_F(LoginSceneTest, AWrongPasswordIsAnsweredAsAnUnknownAddressAndTheRightOneStillLogsIn) {
    // The service does not tell which addresses have accounts, so a wrong password opens the
    // registration part as an unknown address does; the fields stay for another try.
    rig.accounts.RegisterAccount(EMAIL);
    scene = &rig.Load();
    Type(EMAIL, "not the password");
    rig.Tap(scene->LoginButton);
    EXPECT_TRUE(PanelShown());
    EXPECT_TRUE(RegisterPanelShown());
    EXPECT_FALSE(ReachedHome());

    // Three fill times outlast the two runs of the first attempt, so the second login starts with
    // the bar at rest.
    rig.Seconds(3 * UI::LoginProgressBar::FILL_TIME);
    Type(EMAIL, LOGIN_PASSWORD);
    rig.Tap(scene->LoginButton);
    EXPECT_TRUE(ReachedHome());
}

TEST_F(LoginSceneTest, AnEmailLoginWithRememberMeIsRepeatedAtTheNextStart) {
    rig.accounts.RegisterAccount(EMAIL);
    scene = &rig.Load();
    // The toggle is set before the login, because the login is what stores the identifier for the
    // next start.
    scene->RememberMe->SetIsOn(true);
    Type(EMAIL, LOGIN_PASSWORD);
    rig.Tap(scene->LoginButton);
    EXPECT_TRUE(ReachedHome());

    // With the address and the password gone from memory, the second login can rest only on what
    // was stored.
    Restart();
    scene = &rig.Load();
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(ReachedHome());
}

TEST_F(LoginSceneTest, TurningRememberMeOffIsStoredAtOnceAndTheNextStartShowsThePanel) {
    StoreRememberedLogin(3);
    scene = &rig.Load();
    EXPECT_TRUE(scene->RememberMe->IsOn());
    scene->RememberMe->SetIsOn(false);
    // Read right after the toggle changed, with no login in between. The fallback of -1 keeps a
    // missing key from passing as a stored 0.
    EXPECT_EQ(rig.accounts.store.GetInt(Common::OrvaneAuthService::REMEMBER_ME_KEY, -1), 0);
    // The remembered identifier made a new account: move on, then start again.
    ASSERT_TRUE(ReachedHome());
    scene = &rig.Load();
    EXPECT_TRUE(PanelShown());
}

TEST_F(LoginSceneTest, DifferentPasswordsAreRefusedAndTheRefusalStaysWhileNothingIsSent) {
    scene = &rig.Load();
    scene->ProgressBar->AnimateFill(); // an earlier attempt's fill still under way
    Type(EMAIL, LOGIN_PASSWORD, "another password");
    // Opens the registration part directly, which saves a failed login beforehand.
    scene->RegisterPanel->SetLive(true);
    rig.Tap(scene->RegisterButton);
    EXPECT_EQ(Label(), "Passwords do not Match.");
    EXPECT_FALSE(scene->ProgressBar->IsFilling());
    // Three seconds would be enough for a running fill to finish and clear the label; the refusal
    // stays because that fill was stopped.
    rig.FramesFor(3.0);
    EXPECT_EQ(Label(), "Passwords do not Match.");
    // No kind of login is stored, which shows that the refusal came before any request was sent.
    EXPECT_EQ(StoredAuthType(), -1);
    EXPECT_EQ(Common::OrvaneAuthService::OrvaneId, "");
}

TEST_F(LoginSceneTest, RegisteringMakesAnAccountTheAddressLogsInTo) {
    scene = &rig.Load();
    Type(EMAIL, LOGIN_PASSWORD);
    rig.Tap(scene->LoginButton);
    ASSERT_TRUE(RegisterPanelShown());
    scene->ConfirmPassword->SetText(LOGIN_PASSWORD);
    rig.Tap(scene->RegisterButton);
    EXPECT_EQ(Label(), "Registering User ann@example.com ...");
    // Kept to be compared after the restart: the same identifier then means the login found this
    // account and did not make another.
    const std::string account = Common::OrvaneAuthService::OrvaneId;
    EXPECT_EQ(StoredAuthType(), 3);
    ASSERT_TRUE(ReachedHome());

    Restart();
    scene = &rig.Load();
    // Registering stored kind 3, but without the remember flag that is not enough for an automatic
    // login.
    EXPECT_TRUE(PanelShown());
    Type(EMAIL, LOGIN_PASSWORD);
    rig.Tap(scene->LoginButton);
    EXPECT_EQ(Common::OrvaneAuthService::OrvaneId, account);
    EXPECT_TRUE(ReachedHome());
}

TEST_F(LoginSceneTest, CancellingRegistrationClearsTheFieldsAndHidesItsPart) {
    scene = &rig.Load();
    Type(EMAIL, LOGIN_PASSWORD, LOGIN_PASSWORD);
    // The part is made visible first, since hiding it would prove nothing if it had never been
    // shown.
    scene->RegisterPanel->SetLive(true);
    rig.Tap(scene->CancelRegisterButton);
    EXPECT_EQ(scene->Username->GetText(), "");
    EXPECT_EQ(scene->Password->GetText(), "");
    EXPECT_EQ(scene->ConfirmPassword->GetText(), "");
    EXPECT_FALSE(RegisterPanelShown());
}

// How a Facebook login ends and what the label says then.
struct FacebookCase {
    Platform::FacebookLoginStatus status;
    const char* error;
    const char* label;
};

// Derives from the ordinary fixture so that the parameterised test can use the same rig and
// helpers.
class LoginSceneFacebookTest : public LoginSceneTest,
                               public ::testing::WithParamInterface<FacebookCase> {};

TEST_P(LoginSceneFacebookTest, AFacebookLoginThatDoesNotSucceedShowsWhyAndResetsTheFill) {
    // The answer is set before the load and carries no token, as neither outcome gives one.
    rig.accounts.facebook.nextLogin = {GetParam().status, GetParam().error, {}};
    scene = &rig.Load();
    rig.Tap(scene->LoginWithFacebook);
    EXPECT_EQ(Label(), GetParam().label);
    EXPECT_FALSE(scene->ProgressBar->IsFilling());
    EXPECT_FLOAT_EQ(scene->ProgressBar->Fill(), 0.0f);
    EXPECT_TRUE(PanelShown());
}

// The cancelled case has no error text, so the label must come from the screen itself; the error
// case expects its text to be passed on unchanged.
INSTANTIATE_TEST_SUITE_P(CancelAndError, LoginSceneFacebookTest,
                         ::testing::Values(FacebookCase{Platform::FacebookLoginStatus::Cancelled,
                                                        "", "Facebook Login Cancelled."},
                                           FacebookCase{Platform::FacebookLoginStatus::Error,
                                                        "The network is down",
                                                        "The network is down"}));

TEST_F(LoginSceneTest, AFacebookLoginAsksForTheReadPermissionsAndLeadsHome) {
    rig.accounts.facebook.nextLogin = {Platform::FacebookLoginStatus::Success, "",
                                       Testing::FACEBOOK_TOKEN};
    scene = &rig.Load();
    rig.Tap(scene->LoginWithFacebook);
    // One request with three permissions. A second request, or the same three asked for singly,
    // would change the outer list and fail.
    EXPECT_EQ(rig.accounts.facebook.requestedPermissions,
              (std::vector<std::vector<std::string>>{{"public_profile", "email", "user_friends"}}));
    EXPECT_EQ(Label(), "Logging In to Facebook..");
    EXPECT_EQ(StoredAuthType(), 6);
    EXPECT_TRUE(ReachedHome());
}

TEST_F(LoginSceneTest, AFacebookTokenKeptFromAnEarlierRunLogsInWhenFacebookIsReady) {
    // Ready later, with a token from an earlier run: this splits the load from the automatic
    // login, so the panel can be seen before and after.
    rig.accounts.facebook.completeAtOnce = false;
    rig.accounts.facebook.storedToken = Testing::FACEBOOK_TOKEN;
    EXPECT_EQ(rig.accounts.store.SetInt(Common::OrvaneAuthService::AUTH_TYPE_KEY, 6),
              Platform::StoreResult::Written);
    scene = &rig.Load();
    EXPECT_TRUE(PanelShown()); // Facebook is not ready yet
    rig.accounts.facebook.CompleteInitialisation();
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(ReachedHome());
}

TEST_F(LoginSceneTest, TwoLoginsUnderWayAtOnceLeadHomeOnce) {
    rig.accounts.facebook.completeAtOnce = false;
    rig.accounts.facebook.storedToken = Testing::FACEBOOK_TOKEN;
    // A stored kind of 1 starts a guest login during the load, and the kept Facebook token starts
    // another once Facebook is ready. Both succeed before the transition runs, yet the home scene
    // may be loaded only once.
    EXPECT_EQ(rig.accounts.store.SetInt(Common::OrvaneAuthService::AUTH_TYPE_KEY, 1),
              Platform::StoreResult::Written);
    scene = &rig.Load();
    rig.accounts.facebook.CompleteInitialisation();
    EXPECT_TRUE(ReachedHome());
    EXPECT_EQ(rig.homeLoads, 1);
}

TEST_F(LoginSceneTest, AGoogleSignInLogsInWithItsCode) {
    // The first value is the code handed to the service and the second the error text, left empty
    // for a success.
    rig.accounts.google.nextSignIn = {Testing::GOOGLE_CODE, ""};
    scene = &rig.Load();
    rig.Tap(scene->LoginWithGoogle);
    EXPECT_EQ(StoredAuthType(), 7);
    EXPECT_TRUE(ReachedHome());
}

TEST_F(LoginSceneTest, AFailedGoogleSignInChangesNothing) {
    scene = &rig.Load();
    // No answer was prepared for this sign-in, so it fails. Nothing may be stored, and the panel
    // stays for another try.
    rig.Tap(scene->LoginWithGoogle);
    EXPECT_EQ(Label(), "");
    EXPECT_EQ(StoredAuthType(), -1);
    EXPECT_TRUE(PanelShown());
}

TEST_F(LoginSceneTest, ClearStoredLoginForgetsEveryWayOfLoggingIn) {
    StoreRememberedLogin(1);
    // Logs in through the wrapper before any scene exists, which gives the guest identifier that
    // the clearing has to detach from the device.
    rig.wrapper.Authenticate();
    const std::string guest = Common::OrvaneAuthService::OrvaneId;

    rig.Load([](LoginScene& login) { login.ClearStoredLogin = true; });
    scene = rig.scene;
    EXPECT_TRUE(PanelShown());
    // The kind of login is overwritten with 0, while the remember flag and its identifier are
    // removed altogether.
    EXPECT_EQ(StoredAuthType(), 0);
    EXPECT_FALSE(rig.accounts.store.HasKey(Common::OrvaneAuthService::REMEMBER_ME_KEY));
    EXPECT_FALSE(rig.accounts.protectedStore.HasKey(Common::OrvaneAuthService::REMEMBER_ME_ID_KEY));
    rig.Tap(scene->PlayAsGuestButton);
    EXPECT_NE(Common::OrvaneAuthService::OrvaneId, guest); // the device was unlinked
}

TEST(LoginSceneNotSetUpTest, SocialButtonsSayPlainlyThatTheyAreNotSetUpHere) {
    // Builds its own rig, because the fixture's rig is made with its default sign-ins, which can
    // succeed.
    LoginSceneRig rig(Testing::SocialSignIns::NotSetUp);
    LoginScene& scene = rig.Load();
    EXPECT_TRUE(scene.Panel->IsLiveSelf());
    rig.Tap(scene.LoginWithFacebook);
    EXPECT_EQ(scene.ProgressBar->Label(), "Facebook login is not set up here");
    // Lets a second pass between the two attempts. Each label is matched in full, so a Facebook
    // message left standing would not pass for Google's.
    rig.Seconds(1.0);
    rig.Tap(scene.LoginWithGoogle);
    EXPECT_EQ(scene.ProgressBar->Label(), "Google sign-in is not set up here");
    EXPECT_TRUE(scene.Panel->IsLiveSelf());
}

} // namespace
} // namespace Tessel::Game::Scenes
