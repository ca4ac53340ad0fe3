#include "backends/social/not_set_up_facebook_login.h"
#include "backends/social/not_set_up_google_sign_in.h"

#include <gtest/gtest.h>
#include <vector>

namespace Tessel::Platform::Social {
namespace {

TEST(NotSetUpFacebookLoginTest, InitialisesWithoutATokenAndAnswersEveryLoginWithAnError) {
    NotSetUpFacebookLogin facebook;
    int initialised = 0;
    facebook.Initialise([&] { ++initialised; });
    EXPECT_EQ(initialised, 1);
    EXPECT_TRUE(facebook.IsInitialised());
    EXPECT_FALSE(facebook.IsLoggedIn());
    EXPECT_EQ(facebook.CurrentAccessToken(), "");

    // Collecting the answers in a list rather than a flag also catches a callback run twice, which
    // the size check of one would refuse.
    std::vector<FacebookLoginResult> results;
    facebook.LogInWithReadPermissions(
        {"public_profile"}, [&](const FacebookLoginResult& result) { results.push_back(result); });
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].status, FacebookLoginStatus::Error);
    EXPECT_EQ(results[0].error, "Facebook login is not set up here");
    EXPECT_EQ(results[0].accessToken, "");
    EXPECT_FALSE(facebook.IsLoggedIn());
}

TEST(NotSetUpGoogleSignInTest, FailsEverySignInSayingItIsNotSetUp) {
    NotSetUpGoogleSignIn google;
    google.Configure({{"profile"}, true, false, true});
    std::vector<GoogleSignInResult> results;
    google.AuthenticateLocalUser(
        [&](const GoogleSignInResult& result) { results.push_back(result); });
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].serverAuthCode.has_value());
    EXPECT_EQ(results[0].failureReason, "Google sign-in is not set up here");
}

} // namespace
} // namespace Tessel::Platform::Social
