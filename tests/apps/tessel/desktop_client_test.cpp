// The desktop client's game objects without a window: what the window's pause, resume and quit
// notices do to the player's lives, and who the player is in a real server's rooms.
#include "backends/headless/headless_audio_output.h"
#include "backends/headless/memory_key_value_store.h"
#include "backends/headless/memory_protected_store.h"
#include "backends/headless/recording_analytics.h"
#include "desktop_client.h"
#include "game/common/stored_keys.h"
#include "game/scenes/login_scene.h"
#include "support/client_lives.h"
#include "support/server_process.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace Tessel::Desktop {
namespace {

using namespace Game::Common;

class DesktopClientTest : public ::testing::Test {
protected:
    explicit DesktopClientTest(const std::optional<ServerAddress>& server = std::nullopt) {
        auto memory = std::make_unique<Platform::Headless::MemoryKeyValueStore>();
        store = memory.get();
        client.emplace(
            TESSEL_TEST_ASSETS_DIR, audio,
            DesktopClient::PlayerData{std::move(memory),
                                      std::make_unique<Platform::Headless::MemoryProtectedStore>(),
                                      std::make_unique<Platform::Headless::RecordingAnalytics>(),
                                      std::nullopt,
                                      {}},
            server);
    }

    int Lives() const { return store->GetInt(StoredKeys::NUM_LIVES); }

    Platform::Headless::HeadlessAudioOutput audio;
    Platform::Headless::MemoryKeyValueStore* store = nullptr;
    std::optional<DesktopClient> client;
};

TEST_F(DesktopClientTest, QuittingDuringALevelCostsALifeAndAtTheLoginScreenNone) {
    client->StartLogin();
    EXPECT_EQ(client->Scenes().CurrentSceneName(), Game::Scenes::LoginScene::SCENE_NAME);
    client->OnApplicationQuit();
    EXPECT_EQ(Lives(), 5);

    Testing::PlayLevelOne(client->Game());
    EXPECT_TRUE(store->HasKey(StoredKeys::LEVEL_IN_PLAY));
    client->OnApplicationQuit();
    EXPECT_EQ(Lives(), 4);
    EXPECT_FALSE(store->HasKey(StoredKeys::LEVEL_IN_PLAY));
}

TEST_F(DesktopClientTest, ComingBackFromTheBackgroundCountsTheLivesThatCameDueMeanwhile) {
    Testing::PlayLevelOne(client->Game());
    Testing::ExpectLivesDueMeanwhileCountedOnResume(client->Game(), *store, client->Device());
}

// Started before the client that uses it.
struct RunningServer {
    Testing::ServerProcess server;
};

// A desktop client of a real tessel-server.
class ServerDesktopClientTest : private RunningServer, public DesktopClientTest {
protected:
    ServerDesktopClientTest()
        : DesktopClientTest(
              ParseServerUrl("http://127.0.0.1:" + std::to_string(server.Port())).address) {
        ForgetTheLogin();
    }
    ~ServerDesktopClientTest() override { ForgetTheLogin(); }
    // The login values are the process's: another test's login is not this one's.
    static void ForgetTheLogin() {
        OrvaneAuthService::OrvaneId.clear();
        OrvaneAuthService::SessionTicket.clear();
    }
    // Polls and steps as the window's frames would until `done`, or five seconds pass.
    bool RunUntil(const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) {
                return false;
            }
            client->Poll();
            client->GetEngine().Step(Core::SecondsToMicroseconds(1.0 / 60.0));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
};

TEST_F(ServerDesktopClientTest, APlayerWhoLoggedInAfterTheClientWasMadeIsItsAccountInTheRooms) {
    client->Auth().SilentlyAuthenticate();
    ASSERT_TRUE(RunUntil([] { return !OrvaneAuthService::OrvaneId.empty(); }));
    ASSERT_TRUE(client->Room().ConnectUsingSettings());
    ASSERT_TRUE(RunUntil([&] { return client->Room().IsConnectedAndReady(); }));
    EXPECT_EQ(client->Room().LocalPlayer().userId, OrvaneAuthService::OrvaneId);
}

} // namespace
} // namespace Tessel::Desktop
