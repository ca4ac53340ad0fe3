// The account wrapper over a real embedded account service in a temporary folder, with in-memory
// stores, a headless device and scripted social sign-ins; it records every event the wrapper
// raises. The stores and the service outlive any wrapper made over them, so a test can make a
// new wrapper to see what the next start of the game does.
#pragma once

#include "backends/accounts/test_token_verifier.h"
#include "backends/embedded_accounts/embedded_account_service.h"
#include "backends/headless/headless_device.h"
#include "backends/headless/memory_key_value_store.h"
#include "backends/headless/memory_protected_store.h"
#include "game/common/orvane_auth_service.h"
#include "support/recording_log.h"
#include "support/scripted_social_sign_in.h"
#include "support/temporary_directory.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace Tessel::Testing {

inline constexpr const char* LOGIN_PASSWORD = "correct horse battery";
inline constexpr const char* FACEBOOK_TOKEN = "facebook-token-of-ann";
inline constexpr const char* GOOGLE_CODE = "google-code-of-ann";

// Which social logins the account service can check.
enum class SocialVerification {
    SetUp,    // it knows FACEBOOK_TOKEN and GOOGLE_CODE
    NotSetUp, // it has no settings for either provider
};

// What the wrapper's events carried, in order.
struct LoginEvents {
    int displayAuthentication = 0;
    std::vector<Platform::LoginResult> successes;
    std::vector<Platform::AccountServiceError> errors;

    int Count() const {
        return displayAuthentication + static_cast<int>(successes.size() + errors.size());
    }
};

class LoginRig {
public:
    explicit LoginRig(SocialVerification social = SocialVerification::SetUp) {
        Platform::EmbeddedAccounts::EmbeddedAccountService::Options options;
        if (social == SocialVerification::SetUp) {
            using Verifier = Platform::Accounts::Testing::TestTokenVerifier;
            options.facebook = std::make_unique<Verifier>(
                std::map<std::string, std::string, std::less<>>{{FACEBOOK_TOKEN, "fb-user-1"}});
            options.google = std::make_unique<Verifier>(
                std::map<std::string, std::string, std::less<>>{{GOOGLE_CODE, "google-user-1"}});
        }
        auto opened = Platform::EmbeddedAccounts::EmbeddedAccountService::Open(directory.Path(),
                                                                               std::move(options));
        EXPECT_TRUE(opened) << opened.error;
        accounts = std::move(opened.store);
        device.SetDeviceIdentifier("device-of-ann");
        displayId_ = Game::Common::OrvaneAuthService::OnDisplayAuthentication.AddListener(
            [this] { ++events.displayAuthentication; });
        successId_ = Game::Common::OrvaneAuthService::OnLoginSuccess.AddListener(
            [this](const Platform::LoginResult& result) { events.successes.push_back(result); });
        errorId_ = Game::Common::OrvaneAuthService::OnOrvaneError.AddListener(
            [this](const Platform::AccountServiceError& error) { events.errors.push_back(error); });
        Game::Common::OrvaneAuthService::OrvaneId.clear();
        Game::Common::OrvaneAuthService::SessionTicket.clear();
    }
    LoginRig(const LoginRig&) = delete;
    LoginRig& operator=(const LoginRig&) = delete;
    ~LoginRig() {
        Game::Common::OrvaneAuthService::OnDisplayAuthentication.RemoveListener(displayId_);
        Game::Common::OrvaneAuthService::OnLoginSuccess.RemoveListener(successId_);
        Game::Common::OrvaneAuthService::OnOrvaneError.RemoveListener(errorId_);
    }

    // A wrapper as a new start of the game makes it: nothing typed, nothing in memory.
    std::unique_ptr<Game::Common::OrvaneAuthService> MakeWrapper() {
        return std::make_unique<Game::Common::OrvaneAuthService>(Game::Common::OrvaneAuthServices{
            *accounts, store, protectedStore, device, facebook, google, log});
    }

    // An account with an e-mail address and LOGIN_PASSWORD, made from another device; returns
    // its account id.
    std::string RegisterAccount(const std::string& email) {
        std::string accountId;
        std::string ticket;
        Platform::LoginWithDeviceIdRequest login;
        login.titleId = "tessel";
        login.deviceId = "device-of-" + email;
        accounts->LoginWithDeviceId(
            login,
            [&](const Platform::LoginResult& result) {
                accountId = result.accountId;
                ticket = result.sessionTicket;
            },
            [](const Platform::AccountServiceError& error) { ADD_FAILURE() << error.errorReport; });
        accounts->AddUsernamePassword(
            {ticket, accountId, email, LOGIN_PASSWORD}, {},
            [](const Platform::AccountServiceError& error) { ADD_FAILURE() << error.errorReport; });
        return accountId;
    }

    TemporaryDirectory directory;
    std::unique_ptr<Platform::EmbeddedAccounts::EmbeddedAccountService> accounts;
    Platform::Headless::MemoryKeyValueStore store;
    Platform::Headless::MemoryProtectedStore protectedStore;
    Platform::Headless::HeadlessDevice device;
    ScriptedFacebookLogin facebook;
    ScriptedGoogleSignIn google;
    RecordingLog log;
    LoginEvents events;

private:
    Core::Event<>::ListenerId displayId_ = 0;
    Core::Event<const Platform::LoginResult&>::ListenerId successId_ = 0;
    Core::Event<const Platform::AccountServiceError&>::ListenerId errorId_ = 0;
};

} // namespace Tessel::Testing
