/*
 * Runs the lives system on an in-memory store and a device whose local time the tests set, and
 * checks the lives, the stored due time, the countdown and the callbacks. A lost life stores a due
 * time and starts a countdown, engine steps take seconds off it, and its end brings a life and
 * perhaps the next countdown. Start and OnApplicationResume instead work from the stored due time
 * and the device's clock, to account for time without frames. Most tests write the store directly,
 * act on the system, then read the store and the recorded callbacks.
 */
#include "backends/headless/headless_device.h"
#include "backends/headless/memory_key_value_store.h"
#include "core/engine.h"
#include "core/node.h"
#include "game/common/coins_system.h"
#include "game/common/lives_system.h"
#include "game/common/local_date_time_text.h"
#include "game/common/stored_keys.h"

#include <chrono>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace Tessel::Game::Common {
namespace {

using namespace std::chrono;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr Core::Microseconds ONE_SECOND = Core::MICROSECONDS_PER_SECOND;

// Keeps warnings and drops messages of other levels, so a test can count the warnings without
// being upset by other logging.
class RecordingLog final : public Core::Log {
public:
    void Write(Core::LogLevel level, std::string_view message) override {
        if (level == Core::LogLevel::Warning) {
            warnings.emplace_back(message);
        }
    }
    std::vector<std::string> warnings;
};

class LivesSystemTest : public ::testing::Test {
protected:
    LivesSystemTest() {
        // The body runs after the members are built, so lives already exists when these values are
        // set; a value read during its construction would miss them.
        gameConfig.maxLives = 5;
        gameConfig.timeToNextLife = 1800;
        gameConfig.livesRefillCost = 90;
        device.SetLocalNow(Platform::LocalDateTime{local_days{2024y / March / 7} + 12h});
    }

    // Writes the store behind the system's back: no callback is made and no countdown starts or
    // stops.
    void SetLives(int count) {
        EXPECT_EQ(store.SetInt(StoredKeys::NUM_LIVES, count), Platform::StoreResult::Written);
    }
    int Lives() const { return store.GetInt(StoredKeys::NUM_LIVES); }
    // A negative offset stores a due time that has already passed.
    void SetDueIn(microseconds fromNow) {
        EXPECT_EQ(store.SetString(StoredKeys::NEXT_LIFE_TIME,
                                  LocalDateTimeText::FormatEncoded(device.GetLocalNow() + fromNow)),
                  Platform::StoreResult::Written);
    }
    std::optional<Platform::LocalDateTime> StoredDue() const {
        return LocalDateTimeText::ParseEncoded(store.GetString(StoredKeys::NEXT_LIFE_TIME));
    }

    // Records every callback as "update <seconds> <lives>" or "finish <lives>", from now on.
    void Record() {
        subscription = lives.Subscribe(
            [this](seconds remaining, int count) {
                events.push_back("update " + std::to_string(remaining.count()) + " " +
                                 std::to_string(count));
            },
            [this](int count) { events.push_back("finish " + std::to_string(count)); });
        // Subscribing calls one of the two callbacks at once; that call is dropped so that events
        // holds just what the test causes.
        events.clear();
    }

    // Steps one second at a time, because frame time beyond a counted second is dropped and longer
    // steps could lose seconds.
    void StepSeconds(int count) {
        for (int i = 0; i < count; ++i) {
            engine.Step(ONE_SECOND);
        }
    }

    // Members are built in this order, and the later ones take references to the earlier: the
    // engine needs the log, and lives needs the engine, store, device, configuration and coins.
    RecordingLog log;
    Core::Engine engine{log};
    Platform::Headless::MemoryKeyValueStore store;
    Platform::Headless::HeadlessDevice device;
    GameConfiguration gameConfig;
    CoinsSystem coins{store};
    LivesSystem lives{engine, store, device, gameConfig, coins};
    LivesSubscription subscription;
    std::vector<std::string> events;
};

TEST_F(LivesSystemTest, StartingAddsTheLivesThatCameDueWhileClosedAndResumesTheCountdown) {
    struct Case {
        const char* name;
        int lives;
        std::optional<microseconds> dueIn; // none: no stored due time
        int livesAfter;
        std::optional<int> countdown; // seconds; none: no countdown runs
        std::vector<std::string> events;
    };
    // With 1800 s per life, 3700 s overdue brings the life that was due and two more, 2 + 3 = 5,
    // so no countdown is left. At 1200 s overdue one life comes and 1800 - 1200 = 600 s remain.
    // Due this instant counts as due and leaves a whole 1800 s. 90.7 s is cut to 90. Full lives
    // ignore an old due time, and without a due time nothing starts even though lives are missing.
    const std::vector<Case> cases{
        {"3700 s overdue", 2, -3700s, 5, std::nullopt, {"finish 5"}},
        {"1200 s overdue", 2, -1200s, 3, 600, {"update 600 3", "finish 3"}},
        {"due this instant", 2, 0s, 3, 1800, {"update 1800 3", "finish 3"}},
        {"overdue by years", 0, -hours{24 * 365 * 30}, 5, std::nullopt, {"finish 5"}},
        {"due in 90.7 s", 3, microseconds{90'700'000}, 3, 90, {"update 90 3"}},
        {"full lives", 5, -3700s, 5, std::nullopt, {}},
        {"no due time stored", 2, std::nullopt, 2, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new system for each case, so no countdown carries over; the store is shared, which is
        // why the due time is deleted below.
        LivesSystem system{engine, store, device, gameConfig, coins};
        std::vector<std::string> seen;
        SetLives(c.lives);
        EXPECT_EQ(store.DeleteKey(StoredKeys::NEXT_LIFE_TIME), Platform::StoreResult::Written);
        if (c.dueIn) {
            SetDueIn(*c.dueIn);
        }
        system.Subscribe(
            [&](seconds remaining, int count) {
                seen.push_back("update " + std::to_string(remaining.count()) + " " +
                               std::to_string(count));
            },
            [&](int count) { seen.push_back("finish " + std::to_string(count)); });
        seen.clear();

        system.Start();

        EXPECT_EQ(Lives(), c.livesAfter);
        EXPECT_EQ(system.IsCountdownRunning(), c.countdown.has_value());
        if (c.countdown) {
            EXPECT_EQ(system.TimeSpan(), seconds{*c.countdown});
            // The due time is stored again from the whole seconds shown: for 90.7 s it moves to 90
            // s from now.
            EXPECT_EQ(StoredDue(), device.GetLocalNow() + seconds{*c.countdown});
        }
        EXPECT_THAT(seen, ElementsAreArray(c.events));
    }
}

TEST_F(LivesSystemTest, AStoredDueTimeThatDoesNotReadIsTreatedAsAbsentWithAWarning) {
    SetLives(2);
    EXPECT_EQ(store.SetString(StoredKeys::NEXT_LIFE_TIME, "03/07/2024 12:00:00"),
              Platform::StoreResult::Written);
    Record();

    lives.Start();

    EXPECT_EQ(Lives(), 2);
    EXPECT_FALSE(lives.IsCountdownRunning());
    EXPECT_THAT(events, IsEmpty());
    ASSERT_EQ(log.warnings.size(), 1u);
    // The warning quotes the text that could not be read.
    EXPECT_NE(log.warnings[0].find("03/07/2024 12:00:00"), std::string::npos);
}

TEST_F(LivesSystemTest, LosingALifeAtFullLivesStartsACountdownThatAnotherLossLeavesRunning) {
    SetLives(5);
    lives.Start();
    Record();

    EXPECT_EQ(lives.RemoveLife(), Platform::StoreResult::Written);
    EXPECT_EQ(Lives(), 4);
    EXPECT_TRUE(lives.IsCountdownRunning());
    EXPECT_EQ(StoredDue(), device.GetLocalNow() + 1800s);

    StepSeconds(10);
    EXPECT_EQ(lives.RemoveLife(), Platform::StoreResult::Written);

    EXPECT_EQ(Lives(), 3);
    EXPECT_EQ(lives.TimeSpan(), 1790s);
    EXPECT_EQ(events.front(), "update 1800 4");
    EXPECT_EQ(events.back(), "update 1790 4");
    // One update when the countdown starts and ten for the seconds stepped. The second loss makes
    // no callback, so the last event still says 4 while 3 lives are stored.
    EXPECT_EQ(events.size(), 11u);
}

TEST_F(LivesSystemTest, ALostLifeAndItsDueTimeAreStoredInOneTransaction) {
    SetLives(5);
    lives.Start();
    // Forgets the writes made by the setup, so the one transaction counted below is the loss
    // itself.
    store.ClearWrites();

    EXPECT_EQ(lives.RemoveLife(), Platform::StoreResult::Written);

    ASSERT_EQ(store.Transactions().size(), 1u);
    const auto& change = store.Transactions().front();
    ASSERT_EQ(change.size(), 2u);
    EXPECT_EQ(change[0].key, StoredKeys::NUM_LIVES);
    EXPECT_EQ(change[1].key, StoredKeys::NEXT_LIFE_TIME);
}

TEST_F(LivesSystemTest, LosingALifeAtZeroLeavesZero) {
    SetLives(0);
    lives.Start();

    // Reports Written although there was no life to take: zero is a floor, not a failure.
    EXPECT_EQ(lives.RemoveLife(), Platform::StoreResult::Written);

    EXPECT_EQ(Lives(), 0);
}

TEST_F(LivesSystemTest, EachSecondOfFramesTakesASecondOffAndStoresTheDueTimeShown) {
    SetLives(3);
    lives.Start();
    EXPECT_EQ(lives.StartCountdown(100), Platform::StoreResult::Written);
    Record();

    StepSeconds(3);

    EXPECT_EQ(lives.TimeSpan(), 97s);
    // The due time is stored again with each second, so after a sudden end the next start can go
    // on from what was last shown.
    EXPECT_EQ(StoredDue(), device.GetLocalNow() + 97s);
    EXPECT_THAT(events, ElementsAre("update 99 3", "update 98 3", "update 97 3"));
}

TEST_F(LivesSystemTest, FrameTimeBeyondTheSecondIsDropped) {
    SetLives(3);
    lives.Start();
    EXPECT_EQ(lives.StartCountdown(100), Platform::StoreResult::Written);

    for (int frame = 0; frame < 4; ++frame) {
        // Frames of 0.75 s: the second brings the sum to 1.5 s, which takes one second off and
        // drops 0.5 s. The fourth does the same, so 3 s of frames take off just 2.
        engine.Step(750'000); // 3 s in all
    }

    EXPECT_EQ(lives.TimeSpan(), 98s);
}

TEST_F(LivesSystemTest, TheLastSecondBringsALifeAndTheNextCountdownBegins) {
    SetLives(3);
    lives.Start();
    EXPECT_EQ(lives.StartCountdown(2), Platform::StoreResult::Written);
    Record();

    StepSeconds(2);

    EXPECT_EQ(Lives(), 4);
    EXPECT_TRUE(lives.IsCountdownRunning());
    EXPECT_EQ(lives.TimeSpan(), 1800s);
    // The finish callback gets the count before the new life, 3; the update that opens the next
    // countdown is the first to report 4.
    EXPECT_THAT(events, ElementsAre("update 1 3", "update 0 3", "finish 3", "update 1800 4"));
}

TEST_F(LivesSystemTest, TheLifeThatFillsTheLivesEndsTheCountdown) {
    SetLives(4);
    lives.Start();
    EXPECT_EQ(lives.StartCountdown(1), Platform::StoreResult::Written);
    Record();

    StepSeconds(3);

    EXPECT_EQ(Lives(), 5);
    EXPECT_FALSE(lives.IsCountdownRunning());
    // One finish for the countdown that ended and one for the lives now being full. The two
    // further steps bring nothing, as no countdown follows.
    EXPECT_THAT(events, ElementsAre("update 0 4", "finish 4", "finish 5"));
}

TEST_F(LivesSystemTest, ACountdownEndingOverLivesFilledMeanwhileAddsNoneBeyondTheMost) {
    SetLives(4);
    lives.Start();
    EXPECT_EQ(lives.StartCountdown(1), Platform::StoreResult::Written);
    // The lives filled by a change whose notices are still held back, as a spin's prize is.
    SetLives(5);

    StepSeconds(3);

    EXPECT_EQ(Lives(), 5);
    EXPECT_FALSE(lives.IsCountdownRunning());
}

TEST_F(LivesSystemTest, ACountdownBegunWithUnderASecondLeftBringsItsLifeAtTheFirstTick) {
    SetLives(3);
    SetDueIn(microseconds{400'000});
    lives.Start();
    // 0.4 s is cut to 0 whole seconds, yet the countdown still runs, and its first tick brings the
    // life.
    EXPECT_EQ(lives.TimeSpan(), 0s);

    StepSeconds(1);

    EXPECT_EQ(Lives(), 4);
    EXPECT_EQ(lives.TimeSpan(), 1800s);
}

TEST_F(LivesSystemTest, RefillFillsTheLivesStopsTheCountdownAndChargesOnlyWhenPaid) {
    struct Case {
        LivesRefill refill;
        int coinsBefore;
        int coinsAfter;
    };
    // The refill costs 90: 200 coins become 110, while 50 become 0 instead of going negative and
    // the lives are filled all the same. A prize leaves the coins alone.
    const Case cases[] = {
        {LivesRefill::Paid, 200, 110},
        {LivesRefill::Paid, 50, 0},
        {LivesRefill::Prize, 200, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coinsBefore);
        SetLives(2);
        EXPECT_EQ(store.SetInt(StoredKeys::NUM_COINS, c.coinsBefore),
                  Platform::StoreResult::Written);
        EXPECT_EQ(lives.StartCountdown(700), Platform::StoreResult::Written);
        Record();
        // Unlike the lives, the coins make no call on subscribing, so events needs no second
        // clearing.
        const Subscription coinsSubscription = coins.Subscribe(
            [this](int balance) { events.push_back("coins " + std::to_string(balance)); });

        EXPECT_EQ(lives.RefillLives(c.refill), Platform::StoreResult::Written);

        EXPECT_EQ(Lives(), 5);
        EXPECT_FALSE(lives.IsCountdownRunning());
        EXPECT_EQ(store.GetInt(StoredKeys::NUM_COINS), c.coinsAfter);
        if (c.refill == LivesRefill::Paid) {
            // The coins are reported before the lives.
            EXPECT_THAT(events, ElementsAre("coins " + std::to_string(c.coinsAfter), "finish 5"));
        } else {
            EXPECT_THAT(events, ElementsAre("finish 5"));
        }
        // Without these, the next case would record its events once more for each earlier
        // subscription.
        lives.Unsubscribe(subscription);
        coins.Unsubscribe(coinsSubscription);
    }
}

TEST_F(LivesSystemTest, SubscribingCallsOnlyTheFinishCallbackAtFullLivesElseOnlyTheUpdate) {
    SetLives(5);
    lives.Start();
    std::vector<std::string> full;
    lives.Subscribe([&](seconds, int) { full.push_back("update"); },
                    [&](int count) { full.push_back("finish " + std::to_string(count)); });
    EXPECT_THAT(full, ElementsAre("finish 5"));

    EXPECT_EQ(lives.RemoveLife(), Platform::StoreResult::Written);
    StepSeconds(5);
    std::vector<std::string> counting;
    lives.Subscribe(
        [&](seconds remaining, int count) {
            counting.push_back("update " + std::to_string(remaining.count()) + " " +
                               std::to_string(count));
        },
        [&](int) { counting.push_back("finish"); });
    // 1800 s less the five stepped; a new subscriber learns the current state without waiting for
    // the next tick.
    EXPECT_THAT(counting, ElementsAre("update 1795 4"));
}

TEST_F(LivesSystemTest, AnUnsubscribedPairHearsNothingMore) {
    SetLives(4);
    lives.Start();
    Record();

    lives.Unsubscribe(subscription);
    // Short enough to end within the two steps, so both callbacks would have had something to
    // report.
    EXPECT_EQ(lives.StartCountdown(1), Platform::StoreResult::Written);
    StepSeconds(2);

    EXPECT_THAT(events, IsEmpty());
}

TEST_F(LivesSystemTest, ReturningFromTheBackgroundCountsTheTimeAway) {
    SetLives(4);
    lives.Start();
    EXPECT_EQ(lives.RemoveLife(), Platform::StoreResult::Written);
    StepSeconds(100); // 1700 s to the next life
    Record();

    // 1700 s were left and 2000 s pass, so the life is 300 s overdue: lives go from 3 to 4, and
    // 1800 - 300 = 1500 s remain.
    device.AdvanceLocalTime(2000s); // in the background: no frames
    lives.OnApplicationResume();

    EXPECT_EQ(Lives(), 4);
    EXPECT_EQ(lives.TimeSpan(), 1500s);
    EXPECT_THAT(events, ElementsAre("update 1500 4", "finish 4"));
}

TEST_F(LivesSystemTest, QuittingDuringALevelCostsALifeOnceAndAnEndedLevelNone) {
    Core::Node levelScene(engine, "GameScene");
    Core::Node sceneRootWithLevel(engine, "Root");
    sceneRootWithLevel.CreateChild("Canvas");
    sceneRootWithLevel.CreateChild("Board").CreateChild("GameScene");
    Core::Node mapScene(engine, "LevelScene");
    mapScene.CreateChild("GameSceneButton");
    struct Case {
        const char* name;
        const Core::Node* sceneRoot;
        bool levelInPlay;
        int livesAfter;
    };
    // A life is taken when a level is marked in play and a node named GameScene is the root or
    // lies below it, here two levels down. The name must match whole: GameSceneButton on the map
    // does not count.
    const Case cases[] = {
        {"the level scene's root", &levelScene, true, 4},
        {"a level below the root", &sceneRootWithLevel, true, 4},
        {"a level already won or lost", &levelScene, false, 5},
        {"the level map", &mapScene, true, 5},
        {"no scene", nullptr, true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLives(5);
        // The map and no-scene cases leave their mark in the store, so it is removed before the
        // next case.
        EXPECT_EQ(store.DeleteKey(StoredKeys::LEVEL_IN_PLAY), Platform::StoreResult::Written);
        if (c.levelInPlay) {
            EXPECT_EQ(lives.MarkLevelInPlay(7), Platform::StoreResult::Written);
        }

        lives.OnApplicationQuit(c.sceneRoot);
        // A second quit notice, as a window closed twice would send, takes nothing more.
        lives.OnApplicationQuit(c.sceneRoot);

        EXPECT_EQ(Lives(), c.livesAfter);
        // Taking the life also clears the mark, which is why the second quit takes nothing; where
        // no life was taken, the mark stays.
        EXPECT_EQ(lives.IsLevelInPlay(), c.levelInPlay && c.livesAfter == 5);
        // A lost life started a countdown, which must not run on into the next case.
        lives.StopCountdown();
    }
}

TEST_F(LivesSystemTest, APaidRefillWhoseCoinsCannotBeStoredFillsNoLivesAndKeepsTheCountdown) {
    SetLives(2);
    EXPECT_EQ(store.SetInt(StoredKeys::NUM_COINS, 500), Platform::StoreResult::Written);
    EXPECT_EQ(lives.StartCountdown(700), Platform::StoreResult::Written);
    Record();
    // The coins could pay for the refill; it is the write that fails, so the lives must not be
    // given free.
    store.FailWritesTo(std::string(StoredKeys::NUM_COINS));

    EXPECT_EQ(lives.RefillLives(LivesRefill::Paid), Platform::StoreResult::Failed);

    EXPECT_EQ(Lives(), 2);
    EXPECT_EQ(store.GetInt(StoredKeys::NUM_COINS), 500);
    EXPECT_TRUE(lives.IsCountdownRunning());
    EXPECT_THAT(events, IsEmpty());
}

TEST_F(LivesSystemTest, ALevelLeftInPlayByTheLastRunCostsALifeAtTheNextStart) {
    SetLives(5);
    EXPECT_EQ(lives.MarkLevelInPlay(3), Platform::StoreResult::Written);
    Record();

    // The mark outlasts the run that set it, so a level cut off without a quit notice is still
    // charged here.
    lives.Start();

    EXPECT_EQ(Lives(), 4);
    EXPECT_FALSE(lives.IsLevelInPlay());
    EXPECT_TRUE(lives.IsCountdownRunning());
    EXPECT_EQ(lives.TimeSpan(), seconds{gameConfig.timeToNextLife});
}

TEST_F(LivesSystemTest, ALifeThatCannotBeStoredLeavesTheLevelInPlayAndTheCountdownIdle) {
    SetLives(5);
    EXPECT_EQ(lives.MarkLevelInPlay(3), Platform::StoreResult::Written);
    // Fails one key of the change, to show that the others are not written without it.
    store.FailWritesTo(std::string(StoredKeys::NEXT_LIFE_TIME));

    EXPECT_EQ(lives.RemoveLifeForLevel(), Platform::StoreResult::Failed);

    // The lives, the due time and the level in play are one change: none of it was made, and
    // the countdown did not start on a life that is not stored as lost.
    EXPECT_EQ(Lives(), 5);
    EXPECT_TRUE(lives.IsLevelInPlay());
    EXPECT_FALSE(store.HasKey(StoredKeys::NEXT_LIFE_TIME));
    EXPECT_FALSE(lives.IsCountdownRunning());

    store.ClearFailingKeys();
    // The mark survived the failed attempt, so the life still owed is taken at this start.
    lives.Start();
    EXPECT_EQ(Lives(), 4);
    EXPECT_FALSE(lives.IsLevelInPlay());
}

} // namespace
} // namespace Tessel::Game::Common
