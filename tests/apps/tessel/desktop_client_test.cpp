// The desktop client's game objects without a window: what the window's pause, resume and quit
// notices do to the player's lives.
#include "desktop_client.h"
#include "game/common/stored_keys.h"
#include "game/scenes/login_scene.h"
#include "platform/headless/headless_audio_output.h"
#include "platform/headless/memory_key_value_store.h"
#include "platform/headless/memory_protected_store.h"
#include "platform/headless/recording_analytics.h"
#include "support/client_lives.h"

#include <gtest/gtest.h>

namespace Tessel::Desktop {
namespace {

using namespace Game::Common;

class DesktopClientTest : public ::testing::Test {
protected:
    DesktopClientTest() {
        auto memory = std::make_unique<Platform::Headless::MemoryKeyValueStore>();
        store = memory.get();
        client.emplace(
            TESSEL_TEST_ASSETS_DIR, audio,
            DesktopClient::PlayerData{std::move(memory),
                                      std::make_unique<Platform::Headless::MemoryProtectedStore>(),
                                      std::make_unique<Platform::Headless::RecordingAnalytics>(),
                                      std::nullopt,
                                      {}});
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

} // namespace
} // namespace Tessel::Desktop
