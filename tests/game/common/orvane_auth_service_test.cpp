/*
 * Drives the login service through a LoginRig, which supplies its two stores, device, social
 * logins and log and records the events it raises. A test fills in what a player would type
 * (Email, Password or AuthTicket), calls Authenticate, and then reads the recorded events, the
 * stores and the static OrvaneId and SessionTicket. Authenticate with an argument picks the way to
 * log in, while without one it follows the number kept under AUTH_TYPE_KEY. Restart swaps the
 * wrapper but keeps the rig, so a later login can build only on what was stored and not on what
 * was typed.
 */
#include "game/common/orvane_auth_service.h"
#include "support/login_rig.h"

#include <gtest/gtest.h>

namespace Tessel::Game::Common {
namespace {

using Platform::AccountErrorCode;
using Testing::LOGIN_PASSWORD;
using Testing::LoginRig;

constexpr const char* EMAIL = "ann@example.com";

class OrvaneAuthServiceTest : public ::testing::Test {
protected:
    OrvaneAuthServiceTest() : wrapper(rig.MakeWrapper()) {}

    // The default of -1 tells a key that was never written from a stored 0, which is
    // Authtypes::None; AuthType() reports None for both.
    int StoredAuthType() const { return rig.store.GetInt(OrvaneAuthService::AUTH_TYPE_KEY, -1); }
    // A guest login from this device, then a new start of the game.
    std::string LoginAsGuest() {
        wrapper->Authenticate(Authtypes::Silent);
        // EXPECT is used because the ASSERT macros need a function that returns void. The test
        // therefore runs on after a failure, and the next line has to check for an empty list
        // before it calls back().
        EXPECT_EQ(rig.events.successes.size(), 1u);
        return rig.events.successes.empty() ? "" : rig.events.successes.back().accountId;
    }
    void Restart() {
        // The new wrapper starts with no address, password or ticket in memory, while both stores,
        // the device and the registered accounts live on in the rig.
        wrapper = rig.MakeWrapper();
        // Emptied so that the counts after a restart begin at zero; a test that needs an earlier
        // account id copies it first.
        rig.events = {};
    }
    // Checks that one error and no success was raised. The InvalidRequest fallback only avoids
    // front() on an empty list: a test expecting that very code still fails, because the size
    // check has already recorded the failure.
    AccountErrorCode OnlyErrorCode() const {
        EXPECT_EQ(rig.events.errors.size(), 1u);
        EXPECT_TRUE(rig.events.successes.empty());
        return rig.events.errors.empty() ? AccountErrorCode::InvalidRequest
                                         : rig.events.errors.front().code;
    }

    // Declared before the wrapper because the constructor builds the wrapper from it; destruction
    // runs the other way, so the wrapper goes first.
    LoginRig rig;
    std::unique_ptr<OrvaneAuthService> wrapper;
};

TEST_F(OrvaneAuthServiceTest, StoredValuesReadAsOffNoneAndEmptyWhenAbsent) {
    EXPECT_FALSE(wrapper->RememberMe());
    EXPECT_EQ(wrapper->AuthType(), Authtypes::None);
    EXPECT_EQ(wrapper->RememberMeId(), "");
}

TEST_F(OrvaneAuthServiceTest, RememberMeIsStoredAsOneOrZero) {
    wrapper->SetRememberMe(true);
    // The key is spelled out here, so renaming it, which would leave behind values already stored
    // under the old name, fails the test. The default of -1 also shows that false is written as 0
    // and not by deleting the key.
    EXPECT_EQ(rig.store.GetInt("OrvaneLoginRemember", -1), 1);
    wrapper->SetRememberMe(false);
    EXPECT_EQ(rig.store.GetInt("OrvaneLoginRemember", -1), 0);
    EXPECT_FALSE(wrapper->RememberMe());
}

TEST_F(OrvaneAuthServiceTest, AnEmptyRememberMeIdStoresAFreshGuidInTheProtectedStore) {
    wrapper->SetRememberMeId("");
    const std::string first = wrapper->RememberMeId();
    // A GUID in text form has 32 hexadecimal digits and 4 hyphens. Its version digit opens the
    // third group, at index 8 + 1 + 4 + 1 = 14.
    EXPECT_EQ(first.size(), 36u);
    EXPECT_EQ(first[14], '4'); // a random GUID
    // A second empty value replaces the stored identifier; it does not keep the one already there.
    wrapper->SetRememberMeId("");
    EXPECT_NE(wrapper->RememberMeId(), first);
    EXPECT_FALSE(rig.store.HasKey("OrvaneIdPassGuid"));
    EXPECT_TRUE(rig.protectedStore.HasKey("OrvaneIdPassGuid"));
}

// What one dispatch of the stored way raises, with nothing typed and nothing remembered.
struct DispatchCase {
    // Kept as a plain number so that a case can hold one that Authtypes does not name, such as 42.
    int storedType;
    int displays;
    int successes;
    int errors;
};

// Joins the login fixture to the parameter, so every row of the table runs with a rig and stores
// of its own.
class OrvaneAuthServiceDispatchTest : public OrvaneAuthServiceTest,
                                      public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(OrvaneAuthServiceDispatchTest, TheStoredWayDecidesWhatIsRaised) {
    const DispatchCase& expected = GetParam();
    // Written straight to the store, past the wrapper, because that is how an unknown number could
    // be met at a start of the game.
    EXPECT_EQ(rig.store.SetInt(OrvaneAuthService::AUTH_TYPE_KEY, expected.storedType),
              Platform::StoreResult::Written);
    wrapper->Authenticate();
    EXPECT_EQ(rig.events.displayAuthentication, expected.displays);
    // The list sizes are unsigned and the expected counts are int, so the cast avoids a comparison
    // of mixed signs.
    EXPECT_EQ(static_cast<int>(rig.events.successes.size()), expected.successes);
    EXPECT_EQ(static_cast<int>(rig.events.errors.size()), expected.errors);
}

// Rows 3 and 4 both start with nothing typed but end differently: a stored email login opens the
// screen, while a stored registration raises an error. Rows 2, 5 and 42 expect zeros throughout,
// so such a value must pass without any event.
INSTANTIATE_TEST_SUITE_P(
    EveryStoredWay, OrvaneAuthServiceDispatchTest,
    ::testing::Values(DispatchCase{0, 1, 0, 0},   // None: the screen asks
                      DispatchCase{1, 0, 1, 0},   // Silent: the guest login succeeds
                      DispatchCase{2, 0, 0, 0},   // UsernameAndPassword: not used
                      DispatchCase{3, 1, 0, 0},   // EmailAndPassword, nothing typed: the screen
                      DispatchCase{4, 0, 0, 1},   // RegisterOrvaneAccount, nothing typed: refused
                      DispatchCase{5, 0, 0, 0},   // Steam: not used
                      DispatchCase{6, 1, 0, 0},   // Facebook without a login: the screen
                      DispatchCase{7, 0, 0, 1},   // Google without a code: refused
                      DispatchCase{42, 0, 0, 0}), // an unknown number: nothing
    [](const ::testing::TestParamInfo<DispatchCase>& param) {
        // Test names must be unique and made of letters, digits and underscores. The number gives
        // names such as StoredWay42; a negative one would bring in a minus sign, which is not
        // allowed.
        return "StoredWay" + std::to_string(param.param.storedType);
    });

TEST_F(OrvaneAuthServiceTest, AGuestLoginIsRepeatedSilentlyAtTheNextStart) {
    const std::string guest = LoginAsGuest();
    EXPECT_EQ(OrvaneAuthService::OrvaneId, guest);
    EXPECT_EQ(OrvaneAuthService::SessionTicket, rig.events.successes.back().sessionTicket);
    // This stored 1 is what sends the call without an argument, after the restart, to the guest
    // login again.
    EXPECT_EQ(StoredAuthType(), 1);

    Restart();
    wrapper->Authenticate();
    // ASSERT and not EXPECT, since calling front() on an empty list is undefined; the other tests
    // guard their access in the same way.
    ASSERT_EQ(rig.events.successes.size(), 1u);
    EXPECT_EQ(rig.events.successes.front().accountId, guest);
    EXPECT_EQ(rig.events.displayAuthentication, 0);
}

TEST_F(OrvaneAuthServiceTest, SilentLoginWithACallbackHandsItTheResultInsteadOfTheEvent) {
    std::vector<std::string> heard;
    wrapper->SilentlyAuthenticate([&](const Platform::LoginResult* result) {
        // The pointer is null when the login fails, so a failure shows up as "none" in the
        // comparison below instead of a null being read.
        heard.push_back(result ? result->accountId : "none");
    });
    // Checked straight after the call, so the callback has to run before SilentlyAuthenticate
    // returns, and only once.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard.front(), OrvaneAuthService::OrvaneId);
    EXPECT_EQ(rig.events.Count(), 0);
}

TEST_F(OrvaneAuthServiceTest, AFailedSilentLoginWithACallbackIsOnlyLogged) {
    // Without a device identifier the guest login cannot succeed, which makes this the way to
    // force a failure here and in the tests below.
    rig.device.SetDeviceIdentifier("");
    std::vector<bool> heard;
    wrapper->SilentlyAuthenticate(
        [&](const Platform::LoginResult* result) { heard.push_back(result != nullptr); });
    // Comparing the whole vector checks two things at once: the callback ran exactly once, and it
    // was handed null.
    EXPECT_EQ(heard, std::vector<bool>{false});
    EXPECT_EQ(rig.events.Count(), 0);
    ASSERT_FALSE(rig.log.lines.empty());
    EXPECT_EQ(rig.log.lines.back().level, Core::LogLevel::Error);
}

TEST_F(OrvaneAuthServiceTest, AFailedSilentLoginWithoutACallbackRaisesTheError) {
    rig.device.SetDeviceIdentifier("");
    // The same failure as in the test above, but with no callback to tell, so it has to reach the
    // error event.
    wrapper->Authenticate(Authtypes::Silent);
    EXPECT_EQ(OnlyErrorCode(), AccountErrorCode::InvalidRequest);
}

TEST_F(OrvaneAuthServiceTest, AnEmailLoginWithoutRememberMeKeepsNoIdentifier) {
    const std::string account = rig.RegisterAccount(EMAIL);
    wrapper->Email = EMAIL;
    wrapper->Password = LOGIN_PASSWORD;
    wrapper->Authenticate(Authtypes::EmailAndPassword);
    ASSERT_EQ(rig.events.successes.size(), 1u);
    EXPECT_EQ(rig.events.successes.front().accountId, account);
    EXPECT_EQ(OrvaneAuthService::OrvaneId, account);
    // The way is stored even though no identifier is. The next start therefore tries the email
    // login with nothing typed, as in row 3 of the dispatch table, and opens the screen.
    EXPECT_EQ(StoredAuthType(), 3);
    EXPECT_FALSE(rig.protectedStore.HasKey("OrvaneIdPassGuid"));

    // The next start has no password in memory: the screen asks again.
    Restart();
    wrapper->Authenticate();
    EXPECT_EQ(rig.events.displayAuthentication, 1);
    EXPECT_TRUE(rig.events.successes.empty());
}

TEST_F(OrvaneAuthServiceTest, AnEmailLoginWithRememberMeIsRepeatedWithoutAPassword) {
    const std::string account = rig.RegisterAccount(EMAIL);
    wrapper->SetRememberMe(true);
    wrapper->Email = EMAIL;
    wrapper->Password = LOGIN_PASSWORD;
    wrapper->Authenticate(Authtypes::EmailAndPassword);
    ASSERT_EQ(rig.events.successes.size(), 1u);
    // No identifier was set beforehand; the login itself made one because the flag was on.
    const std::string remembered = wrapper->RememberMeId();
    EXPECT_EQ(remembered.size(), 36u);
    EXPECT_FALSE(rig.store.HasKey("OrvaneIdPassGuid"));
    EXPECT_EQ(StoredAuthType(), 3);

    // The custom identifier leads to the same account: had it not been linked, the login would
    // have made a new one.
    Restart();
    // Nothing is typed after the restart. The flag and the identifier, both read from the stores,
    // are enough for the login.
    wrapper->Authenticate();
    ASSERT_EQ(rig.events.successes.size(), 1u);
    EXPECT_EQ(rig.events.successes.front().accountId, account);
    EXPECT_FALSE(rig.events.successes.front().newlyCreated);
}

TEST_F(OrvaneAuthServiceTest, TheRememberedIdentifierIsUsedInsteadOfWhatIsTyped) {
    rig.RegisterAccount(EMAIL);
    wrapper->SetRememberMe(true);
    // This identifier is linked to no account, so logging in with it makes a new one. Had the
    // typed password been used, the login would have been refused, so newlyCreated shows which of
    // the two was taken.
    wrapper->SetRememberMeId("remembered-identifier");
    wrapper->Email = EMAIL;
    wrapper->Password = "not the password";
    wrapper->Authenticate(Authtypes::EmailAndPassword);
    ASSERT_EQ(rig.events.successes.size(), 1u);
    EXPECT_TRUE(rig.events.successes.front().newlyCreated);
}

TEST_F(OrvaneAuthServiceTest, AWrongPasswordIsRefusedAsAnUnknownAddressWithoutLoggingIt) {
    rig.RegisterAccount(EMAIL);
    wrapper->Email = EMAIL;
    wrapper->Password = "a wrong password";
    wrapper->Authenticate(Authtypes::EmailAndPassword);
    // The same code as for an address without an account, so the answer does not tell whether the
    // address is registered.
    EXPECT_EQ(OnlyErrorCode(), AccountErrorCode::AccountNotFound);
    // Every logged message is searched, not just the last, as the password could slip into any
    // step of the login.
    for (const std::string& message : rig.log.Messages()) {
        EXPECT_EQ(message.find("a wrong password"), std::string::npos) << message;
    }
}

TEST_F(OrvaneAuthServiceTest, AnAddressWithoutAnAccountIsNotFound) {
    wrapper->Email = "nobody@example.com";
    wrapper->Password = LOGIN_PASSWORD;
    wrapper->Authenticate(Authtypes::EmailAndPassword);
    EXPECT_EQ(OnlyErrorCode(), AccountErrorCode::AccountNotFound);
}

TEST_F(OrvaneAuthServiceTest, RegistrationAddsTheAddressToTheDevicesAccount) {
    wrapper->SetRememberMe(true);
    wrapper->Email = EMAIL;
    wrapper->Password = LOGIN_PASSWORD;
    wrapper->Authenticate(Authtypes::RegisterOrvaneAccount);
    ASSERT_EQ(rig.events.successes.size(), 1u);
    const std::string account = rig.events.successes.front().accountId;
    EXPECT_EQ(OrvaneAuthService::OrvaneId, account);
    // A successful registration stores 3 and not 4, so the next start logs in with the new address
    // instead of trying to register it again.
    EXPECT_EQ(StoredAuthType(), 3);
    EXPECT_EQ(wrapper->RememberMeId().size(), 36u);

    // The address and password now log in to the same account, as does the remembered id.
    Restart();
    // With the flag off the typed address and password are put to the test, not the identifier.
    // The login after the second restart types nothing, so it also shows that the identifier
    // outlived this change.
    wrapper->SetRememberMe(false);
    wrapper->Email = EMAIL;
    wrapper->Password = LOGIN_PASSWORD;
    wrapper->Authenticate();
    ASSERT_EQ(rig.events.successes.size(), 1u);
    EXPECT_EQ(rig.events.successes.front().accountId, account);
    Restart();
    wrapper->SetRememberMe(true);
    wrapper->Authenticate();
    ASSERT_EQ(rig.events.successes.size(), 1u);
    EXPECT_EQ(rig.events.successes.front().accountId, account);
}

TEST_F(OrvaneAuthServiceTest, RegistrationStopsWhenTheDeviceLoginFails) {
    rig.device.SetDeviceIdentifier("");
    wrapper->Email = EMAIL;
    wrapper->Password = LOGIN_PASSWORD;
    wrapper->Authenticate(Authtypes::RegisterOrvaneAccount);
    // A plain guest login reports InvalidRequest for the same cause; registration replaces it with
    // UnknownError and a message naming the step that failed.
    EXPECT_EQ(OnlyErrorCode(), AccountErrorCode::UnknownError);
    EXPECT_EQ(rig.events.errors.front().errorMessage, "Silent Authentication by Device failed");
    // The number 4 is stored although the registration failed, so the choice is written without
    // waiting for a success, and 3 replaces it only after one.
    EXPECT_EQ(StoredAuthType(), 4);
}

TEST_F(OrvaneAuthServiceTest, RegistrationWithAnAddressInUseIsRefused) {
    rig.RegisterAccount(EMAIL);
    wrapper->Email = EMAIL;
    wrapper->Password = LOGIN_PASSWORD;
    wrapper->Authenticate(Authtypes::RegisterOrvaneAccount);
    EXPECT_EQ(OnlyErrorCode(), AccountErrorCode::EmailAddressNotAvailable);
    EXPECT_EQ(StoredAuthType(), 4);
}

TEST_F(OrvaneAuthServiceTest, ClearRememberMeDeletesTheFlagAndTheIdentifier) {
    wrapper->SetRememberMe(true);
    // Stores a fresh identifier first, so that there is something for the clearing to delete.
    wrapper->SetRememberMeId("");
    wrapper->ClearRememberMe();
    EXPECT_FALSE(rig.store.HasKey("OrvaneLoginRemember"));
    EXPECT_FALSE(rig.protectedStore.HasKey("OrvaneIdPassGuid"));
}

TEST_F(OrvaneAuthServiceTest, UnlinkingTheDeviceMakesTheNextGuestLoginANewAccount) {
    const std::string guest = LoginAsGuest();
    // The stored way is still the silent one, so the next start logs in as a guest again, but the
    // device no longer leads to the old account.
    wrapper->UnlinkSilentAuth();
    Restart();
    wrapper->Authenticate();
    ASSERT_EQ(rig.events.successes.size(), 1u);
    EXPECT_NE(rig.events.successes.front().accountId, guest);
}

TEST_F(OrvaneAuthServiceTest, AFacebookLoginUsesTheTokenOnceFacebookHoldsALogin) {
    rig.facebook.storedToken = Testing::FACEBOOK_TOKEN;
    wrapper->AuthTicket = Testing::FACEBOOK_TOKEN;
    wrapper->Authenticate(Authtypes::Facebook);
    EXPECT_EQ(rig.events.displayAuthentication, 1); // Facebook has not initialised yet

    // Only now does the stored token count as a login. Before this call the same request opened
    // the screen, even with the token in AuthTicket.
    rig.facebook.Initialise({});
    wrapper->Authenticate(Authtypes::Facebook);
    ASSERT_EQ(rig.events.successes.size(), 1u);
    EXPECT_EQ(StoredAuthType(), 6);
    const std::string account = rig.events.successes.front().accountId;
    wrapper->Authenticate();
    // No restart came between, so the events add up and the repeated login is the second success.
    ASSERT_EQ(rig.events.successes.size(), 2u);
    EXPECT_EQ(rig.events.successes.back().accountId, account);
}

TEST_F(OrvaneAuthServiceTest, AGoogleLoginSendsTheCodeHeldInMemory) {
    wrapper->AuthTicket = Testing::GOOGLE_CODE;
    wrapper->Authenticate(Authtypes::Google);
    ASSERT_EQ(rig.events.successes.size(), 1u);
    EXPECT_EQ(StoredAuthType(), 7);

    // After a restart the code is gone, and the login is refused.
    Restart();
    wrapper->Authenticate();
    EXPECT_EQ(rig.events.errors.size(), 1u);
}

TEST(OrvaneAuthServiceNotSetUpTest, SocialLoginsOfAServiceWithoutSettingsRaiseAPlainError) {
    // Built by hand and not through the fixture, whose rig always has the default settings.
    LoginRig rig(Testing::SocialVerification::NotSetUp);
    auto wrapper = rig.MakeWrapper();
    rig.facebook.storedToken = Testing::FACEBOOK_TOKEN;
    // Facebook must hold a login here, or the request would open the screen and never reach the
    // service that refuses it.
    rig.facebook.Initialise({});
    wrapper->AuthTicket = Testing::FACEBOOK_TOKEN;
    wrapper->Authenticate(Authtypes::Facebook);
    wrapper->AuthTicket = Testing::GOOGLE_CODE;
    wrapper->Authenticate(Authtypes::Google);
    ASSERT_EQ(rig.events.errors.size(), 2u);
    for (const Platform::AccountServiceError& error : rig.events.errors) {
        EXPECT_EQ(error.code, AccountErrorCode::LoginMethodNotSetUp);
        EXPECT_NE(error.errorReport.find("not set up here"), std::string::npos);
    }
}

} // namespace
TEST(OrvaneAuthServiceInstanceTest, TheProcessWideWrapperIsMadeOnFirstUseAndStays) {
    static Testing::LoginRig rig; // the wrapper lives to the end of the process, and so do they
    // Has to come before the first Instance(), which makes the wrapper from these services.
    Common::OrvaneAuthService::Configure(
        Common::OrvaneAuthServices{*rig.accounts, rig.store, rig.protectedStore, rig.device,
                                   rig.facebook, rig.google, rig.log});
    Common::OrvaneAuthService& first = Common::OrvaneAuthService::Instance();
    EXPECT_EQ(&Common::OrvaneAuthService::Instance(), &first);
    first.Authenticate(Common::Authtypes::Silent);
    // The rig hears the events of this wrapper although the test never called MakeWrapper.
    ASSERT_EQ(rig.events.successes.size(), 1u);
    EXPECT_EQ(Common::OrvaneAuthService::OrvaneId, rig.events.successes.front().accountId);
}

} // namespace Tessel::Game::Common
