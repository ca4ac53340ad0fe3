/*
 * Starts the game's PuzzleMatchManager on an in-memory store and checks what it writes, how long
 * it lives and how it picks up stored lives. Create attaches the manager to a child node of a
 * persistent root and records it in the static `instance`; detaching that node destroys the
 * manager and clears the pointer. While one exists, further calls to Create and further Loaders
 * leave it in place. The store records its writes in order, so a test can tell a start that wrote
 * nothing from one that wrote the same values again.
 */
#include "backends/headless/headless_device.h"
#include "backends/headless/memory_key_value_store.h"
#include "core/engine.h"
#include "core/node.h"
#include "core/resource_error.h"
#include "core/resources.h"
#include "game/common/local_date_time_text.h"
#include "game/common/puzzle_match_manager.h"
#include "game/common/stored_keys.h"

#include <chrono>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>

namespace Tessel::Game::Common {
namespace {

using namespace std::chrono;
using Write = Platform::Headless::MemoryKeyValueStore::Write;
using WriteKind = Platform::Headless::MemoryKeyValueStore::WriteKind;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::filesystem::path DATA = std::filesystem::path(TESSEL_TEST_DATA_DIR);

class PuzzleMatchManagerTest : public ::testing::Test {
protected:
    PuzzleMatchManagerTest() {
        // A fixed local time keeps the countdown of the lives independent of the day and hour at
        // which the tests run.
        device.SetLocalNow(Platform::LocalDateTime{local_days{2024y / March / 7} + 12h});
    }

    // The pointer is static, so a manager left by an earlier test would be handed out again by
    // Create. The check sits in SetUp because ASSERT cannot be used in a constructor, and a
    // failure here skips the test body.
    void SetUp() override { ASSERT_EQ(PuzzleMatchManager::instance, nullptr); }

    PuzzleMatchManagerTemplate Template() { return {resources, store, device}; }

    Core::Engine engine;
    const Core::Resources resources{DATA / "economy"};
    Platform::Headless::MemoryKeyValueStore store;
    Platform::Headless::HeadlessDevice device;
    // Declared last and so destroyed first: the manager under it goes while the store, device and
    // resources it was made with still exist.
    Core::Node persistentRoot{engine, "Persistent"};
};

TEST_F(PuzzleMatchManagerTest, TheFirstStartWritesTheDefaultsInOrder) {
    PuzzleMatchManager& manager = PuzzleMatchManager::Create(persistentRoot, Template());

    EXPECT_EQ(manager.gameConfig.maxLives, 5);
    EXPECT_EQ(manager.gameConfig.initialCoins, 120);
    // ElementsAre fixes the values, the order and the number of writes. The 5 and the 120 are the
    // maxLives and initialCoins checked above; the switches are stored as 1 or 0.
    EXPECT_THAT(store.Writes(), ElementsAre(Write{WriteKind::SetInt, "num_lives", "5"},
                                            Write{WriteKind::SetInt, "num_coins", "120"},
                                            Write{WriteKind::SetInt, "sound_enabled", "1"},
                                            Write{WriteKind::SetInt, "music_enabled", "1"},
                                            Write{WriteKind::SetInt, "vibration_enabled", "1"},
                                            Write{WriteKind::SetInt, "next_level_rate_us", "10"},
                                            Write{WriteKind::SetInt, "rated_us", "0"}));
    EXPECT_EQ(manager.lastSelectedLevel, 0);
    EXPECT_FALSE(manager.unlockedNextLevel);
}

TEST_F(PuzzleMatchManagerTest, ALaterStartChangesNothingThePlayerChanged) {
    // Detached, and so destroyed, as at the end of a run.
    persistentRoot.DetachChild(PuzzleMatchManager::Create(persistentRoot, Template()).GetNode());
    ASSERT_EQ(PuzzleMatchManager::instance, nullptr);
    // Zero coins is the telling value: a start that took 0 for "not set" would hand out the 120
    // initial coins again.
    EXPECT_EQ(store.SetInt(StoredKeys::NUM_COINS, 0), Platform::StoreResult::Written);
    // Five is the maximum, so there is no missing life to resume, which could cause a write of its
    // own.
    EXPECT_EQ(store.SetInt(StoredKeys::NUM_LIVES, 5), Platform::StoreResult::Written);
    EXPECT_EQ(store.SetInt(StoredKeys::SOUND_ENABLED, 0), Platform::StoreResult::Written);
    EXPECT_EQ(store.SetInt(StoredKeys::MUSIC_ENABLED, 0), Platform::StoreResult::Written);
    EXPECT_EQ(store.SetInt(StoredKeys::VIBRATION_ENABLED, 0), Platform::StoreResult::Written);
    EXPECT_EQ(store.SetInt(StoredKeys::NEXT_LEVEL_RATE_US, 25), Platform::StoreResult::Written);
    EXPECT_EQ(store.SetInt(StoredKeys::RATED_US, 1), Platform::StoreResult::Written);
    store.ClearWrites();

    PuzzleMatchManager::Create(persistentRoot, Template());

    EXPECT_THAT(store.Writes(), IsEmpty());
    EXPECT_EQ(store.GetInt(StoredKeys::NUM_COINS), 0);
    EXPECT_EQ(store.GetInt(StoredKeys::SOUND_ENABLED), 0);
    EXPECT_EQ(store.GetInt(StoredKeys::NEXT_LEVEL_RATE_US), 25);
    EXPECT_EQ(store.GetInt(StoredKeys::RATED_US), 1);
}

TEST_F(PuzzleMatchManagerTest, TheFirstManagerStaysTheInstanceAndALaterCopyRemovesItself) {
    PuzzleMatchManager& first = PuzzleMatchManager::Create(persistentRoot, Template());
    EXPECT_EQ(store.SetInt(StoredKeys::NUM_COINS, 7), Platform::StoreResult::Written);
    store.ClearWrites();

    PuzzleMatchManager& second = PuzzleMatchManager::Create(persistentRoot, Template());

    // The caller gets the first manager back, and the single child below shows that the second
    // node did not stay.
    EXPECT_EQ(&second, &first);
    EXPECT_EQ(PuzzleMatchManager::instance, &first);
    EXPECT_EQ(persistentRoot.Children().size(), 1u);
    EXPECT_THAT(store.Writes(), IsEmpty());

    persistentRoot.DetachChild(first.GetNode()); // and so destroyed
    EXPECT_EQ(PuzzleMatchManager::instance, nullptr);
}

TEST_F(PuzzleMatchManagerTest, ALoaderMakesTheManagerOnlyWhenThereIsNone) {
    Core::Node firstScene(engine, "HomeScene");
    firstScene.Attach<Loader>(persistentRoot, Template());
    PuzzleMatchManager* made = PuzzleMatchManager::instance;
    ASSERT_NE(made, nullptr);
    // The manager hangs under the persistent root and not under the scene whose Loader made it, so
    // it does not depend on that scene.
    EXPECT_EQ(&made->GetNode(), persistentRoot.FindChild("PuzzleMatchManager"));

    Core::Node laterScene(engine, "LevelScene");
    laterScene.Attach<Loader>(persistentRoot, Template());

    EXPECT_EQ(PuzzleMatchManager::instance, made);
    EXPECT_EQ(persistentRoot.Children().size(), 1u);
}

TEST_F(PuzzleMatchManagerTest, AMissingConfigurationIsAnErrorThatLeavesNoManager) {
    // This folder holds no configuration for the manager, so reading it fails.
    const Core::Resources empty{DATA / "levels"};

    EXPECT_THROW(PuzzleMatchManager::Create(persistentRoot, {empty, store, device}),
                 Core::ResourceError);

    // The failure must leave no trace: no instance, no child node and no stored defaults, so a
    // later Create can start afresh.
    EXPECT_EQ(PuzzleMatchManager::instance, nullptr);
    EXPECT_THAT(persistentRoot.Children(), IsEmpty());
    EXPECT_THAT(store.Writes(), IsEmpty());
}

TEST_F(PuzzleMatchManagerTest, StartingResumesTheLivesAndTheirCountdownRunsOnFrames) {
    EXPECT_EQ(store.SetInt(StoredKeys::NUM_LIVES, 2), Platform::StoreResult::Written);
    // The next life was due 1200 s before the device's present time, so the start has to credit
    // it, taking the lives from 2 to 3.
    EXPECT_EQ(store.SetString(StoredKeys::NEXT_LIFE_TIME,
                              LocalDateTimeText::FormatEncoded(device.GetLocalNow() - 1200s)),
              Platform::StoreResult::Written);

    PuzzleMatchManager& manager = PuzzleMatchManager::Create(persistentRoot, Template());
    // The test never moves the device clock on, so the two steps of one second each are what the
    // countdown runs on.
    engine.Step(Core::MICROSECONDS_PER_SECOND);
    engine.Step(Core::MICROSECONDS_PER_SECOND);

    EXPECT_EQ(store.GetInt(StoredKeys::NUM_LIVES), 3);
    EXPECT_TRUE(manager.livesSystem.IsCountdownRunning());
    EXPECT_EQ(manager.livesSystem.TimeSpan(), 598s);
}

} // namespace
} // namespace Tessel::Game::Common
