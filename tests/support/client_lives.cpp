/*
 * Brings a game client into play, then pauses and resumes it to check the lives kept in the
 * key-value store. The level helper has to run first on the same client; the check then writes its
 * own starting lives into the store, so earlier counts don't matter.
 */
#include "support/client_lives.h"

#include "core/resources.h"
#include "game/common/file_utils.h"
#include "game/common/local_date_time_text.h"
#include "game/common/puzzle_match_manager.h"
#include "game/common/stored_keys.h"
#include "game/common/string_serializer_utils.h"

#include <gtest/gtest.h>

namespace Tessel::Testing {

using namespace Game::Common;

void PlayLevelOne(Client::GameClient& client) {
    const Core::Resources resources(TESSEL_TEST_ASSETS_DIR);
    client.StartLevel({FileUtils::LoadJsonFile<Level>(StringSerializerUtils::SharedSerializer(),
                                                      resources, "Levels/1"),
                       7});
    // Bounded at 600 frames of 1/60 s, ten simulated seconds, so a level that never starts fails
    // the assertion below instead of hanging the test.
    for (int frame = 0; frame < 600 && !(client.Scene() && client.Scene()->gameStarted); ++frame) {
        client.GetEngine().Step(Core::SecondsToMicroseconds(1.0 / 60.0));
    }
    ASSERT_TRUE(client.Scene() && client.Scene()->gameStarted);
}

void ExpectLivesDueMeanwhileCountedOnResume(Client::GameClient& client,
                                            Platform::KeyValueStore& store,
                                            const Platform::Device& device) {
    const Platform::LocalDateTime now = device.GetLocalNow();
    EXPECT_EQ(store.SetInt(StoredKeys::NUM_LIVES, 1), Platform::StoreResult::Written);
    // Due an hour and a little ago: one life then and one for the full half hour since.
    EXPECT_EQ(store.SetString(StoredKeys::NEXT_LIFE_TIME,
                              LocalDateTimeText::FormatEncoded(now - std::chrono::seconds{3700})),
              Platform::StoreResult::Written);

    client.OnApplicationPause(true);
    EXPECT_EQ(store.GetInt(StoredKeys::NUM_LIVES), 1); // going away needs nothing: it is stored
    client.OnApplicationPause(false);

    // With an interval of 1800 s the sum is 1 stored life, 3700 / 1800 = 2 whole intervals and 1
    // life due at the stored time: 4.
    const int timeToNextLife = PuzzleMatchManager::instance->gameConfig.timeToNextLife;
    EXPECT_EQ(store.GetInt(StoredKeys::NUM_LIVES), 1 + 3700 / timeToNextLife + 1);
}

} // namespace Tessel::Testing
