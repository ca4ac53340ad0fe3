// The game's login wrapper against a tessel-server on a loopback port: the same ways of logging
// in, the remembered repeat and the error the screen shows, with answers that arrive when the
// game polls the remote service once a frame.
#include "account_server_rig.h"
#include "backends/headless/headless_device.h"
#include "backends/headless/memory_key_value_store.h"
#include "backends/headless/memory_protected_store.h"
#include "game/common/orvane_auth_service.h"
#include "support/recording_log.h"
#include "support/scripted_social_sign_in.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace Tessel::Server::Testing {
namespace {

using Game::Common::Authtypes;
using Game::Common::OrvaneAuthService;
using Platform::AccountErrorCode;

// The first test also searches the server's log for this string, so it has to be text that no log
// line would contain by chance.
constexpr const char* PASSWORD = "correct horse battery";

// The login events are static, shared by all wrappers, so the two lists here gather the answers to
// every wrapper a test makes. Counts therefore add up over a test unless it clears a list.
class RemoteLoginTest : public ::testing::Test {
protected:
    RemoteLoginTest() {
        auto created = Platform::RemoteAccounts::RemoteAccountService::Create(rig.Address());
        if (!created.service) {
            // A constructor cannot use ASSERT macros, as they return from the function, so a
            // failed start is thrown and fails the test.
            throw std::runtime_error(created.error);
        }
        service = std::move(created.service);
        device.SetDeviceIdentifier("device-of-ann");
        successId_ = OrvaneAuthService::OnLoginSuccess.AddListener(
            [this](const Platform::LoginResult& result) { successes.push_back(result); });
        errorId_ = OrvaneAuthService::OnOrvaneError.AddListener(
            [this](const Platform::AccountServiceError& error) { errors.push_back(error); });
    }
    ~RemoteLoginTest() override {
        // The listeners capture this fixture while the static events outlive it. Left registered,
        // they would write into destroyed lists during a later test.
        OrvaneAuthService::OnLoginSuccess.RemoveListener(successId_);
        OrvaneAuthService::OnOrvaneError.RemoveListener(errorId_);
    }

    // Every wrapper gets the same stores, device and service, so making another one stands for
    // starting the game again with what was saved before.
    std::unique_ptr<OrvaneAuthService> MakeWrapper() {
        return std::make_unique<OrvaneAuthService>(Game::Common::OrvaneAuthServices{
            *service, store, protectedStore, device, facebook, google, log});
    }
    // Polls as the game's frames would until `count` answers have come, or five seconds pass.
    void PollUntil(std::size_t count) {
        // Running out of time is not reported, so callers have to check the lists afterwards.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (successes.size() + errors.size() < count &&
               std::chrono::steady_clock::now() < deadline) {
            service->Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // The link of a remembered identifier answers later, with no one listening.
        for (int frame = 0; frame < 50 && service->Poll() == 0; ++frame) {
            // Ends at the first poll that returns something other than 0, or after 50 empty ones,
            // about 100 ms in all.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Declared before the service, so it is built first and destroyed last: the server is still
    // there while the client is torn down.
    AccountServerRig rig;
    std::unique_ptr<Platform::RemoteAccounts::RemoteAccountService> service;
    Platform::Headless::MemoryKeyValueStore store;
    Platform::Headless::MemoryProtectedStore protectedStore;
    Platform::Headless::HeadlessDevice device;
    Tessel::Testing::ScriptedFacebookLogin facebook;
    Tessel::Testing::ScriptedGoogleSignIn google;
    Tessel::Testing::RecordingLog log;
    std::vector<Platform::LoginResult> successes;
    std::vector<Platform::AccountServiceError> errors;

private:
    Core::Event<const Platform::LoginResult&>::ListenerId successId_ = 0;
    Core::Event<const Platform::AccountServiceError&>::ListenerId errorId_ = 0;
};

TEST_F(RemoteLoginTest, RegisteringThenLoggingInWithRememberMeIsRepeatedAtTheNextStart) {
    auto wrapper = MakeWrapper();
    wrapper->Email = "Ann@Example.org";
    wrapper->Password = PASSWORD;
    wrapper->Authenticate(Authtypes::RegisterOrvaneAccount);
    PollUntil(1);
    // On a timeout both lists are empty, and front() on an empty vector is undefined, hence the
    // check in the message.
    ASSERT_EQ(successes.size(), 1u) << (errors.empty() ? "" : errors.front().errorReport);
    const std::string account = successes.front().accountId;

    // Another device logs in with the address in other letters and remembers the way.
    device.SetDeviceIdentifier("device-of-ann-2");
    auto second = MakeWrapper();
    second->SetRememberMe(true);
    second->Email = "ann@example.org";
    second->Password = PASSWORD;
    second->Authenticate(Authtypes::EmailAndPassword);
    // The total includes the registration's answer: one from before plus this login makes 2.
    PollUntil(2);
    ASSERT_EQ(successes.size(), 2u) << (errors.empty() ? "" : errors.front().errorReport);
    EXPECT_EQ(successes.back().accountId, account);
    EXPECT_FALSE(second->RememberMeId().empty());

    // The next start: nothing typed, the remembered identifier logs the same account in.
    auto restarted = MakeWrapper();
    // No type, address or password is given, so only what the second wrapper saved in the shared
    // stores can lead to the account.
    restarted->Authenticate();
    PollUntil(3);
    ASSERT_EQ(successes.size(), 3u) << (errors.empty() ? "" : errors.back().errorReport);
    EXPECT_EQ(successes.back().accountId, account);
    for (const std::string& line : rig.LogLines()) {
        EXPECT_EQ(line.find(PASSWORD), std::string::npos) << line;
    }
}

TEST_F(RemoteLoginTest, AWrongPasswordAndAnUnknownAddressComeBackAlike) {
    auto wrapper = MakeWrapper();
    wrapper->Email = "bea@example.org";
    wrapper->Password = PASSWORD;
    wrapper->Authenticate(Authtypes::RegisterOrvaneAccount);
    PollUntil(1);
    ASSERT_EQ(successes.size(), 1u);

    std::vector<Platform::AccountServiceError> refusals;
    for (const char* email : {"bea@example.org", "nobody@example.org"}) {
        auto attempt = MakeWrapper();
        attempt->Email = email;
        attempt->Password = "not the password";
        errors.clear();
        attempt->Authenticate(Authtypes::EmailAndPassword);
        // The registration's success still counts while errors was just cleared, so this waits for
        // a total of 2, which is one new answer.
        PollUntil(successes.size() + 1);
        ASSERT_EQ(errors.size(), 1u) << email;
        refusals.push_back(errors.front());
    }
    // A failed ASSERT in the loop leaves the test, so both entries exist here. Even the registered
    // address reports that no account was found, so a reply does not tell which addresses are
    // taken.
    EXPECT_EQ(refusals[0].code, AccountErrorCode::AccountNotFound);
    EXPECT_EQ(refusals[1].code, refusals[0].code);
    EXPECT_EQ(refusals[1].errorMessage, refusals[0].errorMessage);
    EXPECT_EQ(refusals[1].errorReport, refusals[0].errorReport);
}

} // namespace
} // namespace Tessel::Server::Testing
