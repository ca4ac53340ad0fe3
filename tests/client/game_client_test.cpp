// A front end's game objects without a window or a page: what the pause, resume and quit
// notices of the window or the page do to the player's lives.
#include "backends/headless/headless_audio_output.h"
#include "backends/headless/headless_device.h"
#include "backends/headless/memory_key_value_store.h"
#include "backends/headless/recording_analytics.h"
#include "backends/offline/offline_room_layer.h"
#include "client/game_client.h"
#include "game/common/stored_keys.h"
#include "game/scenes/home_scene.h"
#include "support/client_lives.h"

#include <gtest/gtest.h>

namespace Tessel::Client {
namespace {

using namespace Game::Common;

// Builds a client on in-memory and offline services that the fixture owns, so a test can look at
// the stored state directly after each notice.
class GameClientTest : public ::testing::Test {
protected:
    GameClientTest() {
        client.emplace(TESSEL_TEST_ASSETS_DIR, audio,
                       GameClientServices{memory, analytics, device, room});
    }

    // Reads the count from the store handed to the client, so it shows what was saved and not a
    // copy held by a scene.
    int Lives() const { return memory.GetInt(StoredKeys::NUM_LIVES); }

    Platform::Headless::HeadlessAudioOutput audio;
    Platform::Headless::HeadlessDevice device;
    Platform::Headless::MemoryKeyValueStore memory;
    Platform::Headless::RecordingAnalytics analytics;
    Platform::Offline::OfflineRoomLayer room;
    // Declared last so that it is destroyed first, while the services it was given still exist.
    std::optional<GameClient> client;
};

TEST_F(GameClientTest, WithoutALoginWrapperTheGameStartsAtTheHomeScreenAndHasNoLoginScreen) {
    client->Start();
    EXPECT_EQ(client->Scenes().CurrentSceneName(), Game::Scenes::HomeScene::SCENE_NAME);
    // With no login wrapper among the services, this call must leave the current scene in place.
    client->StartLogin();
    EXPECT_EQ(client->Scenes().CurrentSceneName(), Game::Scenes::HomeScene::SCENE_NAME);
}

TEST_F(GameClientTest, QuittingDuringALevelCostsALifeAndAtTheHomeScreenNone) {
    client->StartHome();
    client->OnApplicationQuit();
    EXPECT_EQ(Lives(), 5);

    Testing::PlayLevelOne(*client);
    // The stored mark tells the two quits apart: without it the count stays at 5, with it the
    // count drops to 4 and the mark is removed.
    EXPECT_TRUE(memory.HasKey(StoredKeys::LEVEL_IN_PLAY));
    client->OnApplicationQuit();
    EXPECT_EQ(Lives(), 4);
    EXPECT_FALSE(memory.HasKey(StoredKeys::LEVEL_IN_PLAY));
}

TEST_F(GameClientTest, ComingBackFromTheBackgroundCountsTheLivesThatCameDueMeanwhile) {
    Testing::PlayLevelOne(*client);
    Testing::ExpectLivesDueMeanwhileCountedOnResume(*client, memory, device);
}

} // namespace
} // namespace Tessel::Client
