// The desktop client's game objects without a window: what the window's pause, resume and quit
// notices do to the player's lives, and who the player is in a real server's rooms.
#include "core/resources.h"
#include "desktop_client.h"
#include "game/common/file_utils.h"
#include "game/common/local_date_time_text.h"
#include "game/common/puzzle_match_manager.h"
#include "game/common/stored_keys.h"
#include "game/common/string_serializer_utils.h"
#include "platform/headless/headless_audio_output.h"
#include "platform/headless/memory_key_value_store.h"
#include "platform/headless/memory_protected_store.h"
#include "platform/headless/recording_analytics.h"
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

    // Level 1 set up and in play, its goals pop-up gone.
    void PlayLevel() {
        const Core::Resources resources(TESSEL_TEST_ASSETS_DIR);
        client->StartLevel({FileUtils::LoadJsonFile<Level>(
                                StringSerializerUtils::SharedSerializer(), resources, "Levels/1"),
                            7});
        for (int frame = 0; frame < 600 && !(client->Scene() && client->Scene()->gameStarted);
             ++frame) {
            client->GetEngine().Step(Core::SecondsToMicroseconds(1.0 / 60.0));
        }
        ASSERT_TRUE(client->Scene() && client->Scene()->gameStarted);
    }
    int Lives() const { return store->GetInt(StoredKeys::NUM_LIVES); }

    Platform::Headless::HeadlessAudioOutput audio;
    Platform::Headless::MemoryKeyValueStore* store = nullptr;
    std::optional<DesktopClient> client;
};

TEST_F(DesktopClientTest, QuittingDuringALevelCostsALifeAndAtTheLoginScreenNone) {
    client->StartLogin();
    client->OnApplicationQuit();
    EXPECT_EQ(Lives(), 5);

    PlayLevel();
    EXPECT_TRUE(store->HasKey(StoredKeys::LEVEL_IN_PLAY));
    client->OnApplicationQuit();
    EXPECT_EQ(Lives(), 4);
    EXPECT_FALSE(store->HasKey(StoredKeys::LEVEL_IN_PLAY));
}

TEST_F(DesktopClientTest, ComingBackFromTheBackgroundCountsTheLivesThatCameDueMeanwhile) {
    PlayLevel();
    const Platform::LocalDateTime now = client->Device().GetLocalNow();
    EXPECT_EQ(store->SetInt(StoredKeys::NUM_LIVES, 1), Platform::StoreResult::Written);
    // Due an hour and a little ago: one life then and one for the full half hour since.
    EXPECT_EQ(store->SetString(StoredKeys::NEXT_LIFE_TIME,
                               LocalDateTimeText::FormatEncoded(now - std::chrono::seconds{3700})),
              Platform::StoreResult::Written);

    client->OnApplicationPause(true);
    EXPECT_EQ(Lives(), 1); // going away needs nothing: the due time is stored
    client->OnApplicationPause(false);

    const int timeToNextLife = PuzzleMatchManager::instance->gameConfig.timeToNextLife;
    EXPECT_EQ(Lives(), 1 + 3700 / timeToNextLife + 1);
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
        Core::OrvaneAuthService::OrvaneId.clear();
        Core::OrvaneAuthService::SessionTicket.clear();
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
    ASSERT_TRUE(RunUntil([] { return !Core::OrvaneAuthService::OrvaneId.empty(); }));
    ASSERT_TRUE(client->Room().ConnectUsingSettings());
    ASSERT_TRUE(RunUntil([&] { return client->Room().IsConnectedAndReady(); }));
    EXPECT_EQ(client->Room().LocalPlayer().userId, Core::OrvaneAuthService::OrvaneId);
}

} // namespace
} // namespace Tessel::Desktop
