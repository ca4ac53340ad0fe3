/*
 * Booster counts are changed through the system's public calls here, and the results are read back
 * from an in-memory key-value store and from the list of changes that a callback subscribed by the
 * fixture gathers in order. Every test gets a new fixture, so no count or change carries over to
 * the next.
 */
#include "backends/headless/memory_key_value_store.h"
#include "game/common/boosters_system.h"
#include "game/common/stored_keys.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <vector>

namespace Tessel::Game::Common {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct Change {
    BoosterType type;
    int amount;
    bool increased;
    // ElementsAre compares whole changes, so a wrong type, total or direction fails alike.
    bool operator==(const Change&) const = default;
};

class BoostersSystemTest : public ::testing::Test {
protected:
    BoostersSystemTest() {
        gameConfig.ingameBoosterAmount[BoosterType::Bomb] = 3;
        // The constructor body runs after every member is built, so the callback may write to
        // changes although it is declared after boosters.
        boosters.Subscribe([this](BoosterType type, int amount, bool increased) {
            changes.push_back({type, amount, increased});
        });
    }

    Platform::Headless::MemoryKeyValueStore store;
    GameConfiguration gameConfig;
    BoostersSystem boosters{store, gameConfig};
    std::vector<Change> changes;
};

TEST_F(BoostersSystemTest, AmountsLiveUnderTheKeyOfTheTypesNumberAndStartAtZero) {
    EXPECT_EQ(boosters.GetNumBoosters(BoosterType::Bomb), 0);

    boosters.IncreaseBoosters(BoosterType::Bomb, 2);
    // Written past the system after it has already been used, so the 7 read below cannot come from
    // a count taken at construction.
    EXPECT_EQ(store.SetInt("num_boosters_5", 7), Platform::StoreResult::Written);

    EXPECT_EQ(store.GetInt("num_boosters_1"), 2);
    EXPECT_EQ(boosters.GetNumBoosters(BoosterType::Bomb), 2);
    EXPECT_EQ(boosters.GetNumBoosters(BoosterType::MagicWand), 7);
    EXPECT_EQ(boosters.GetNumBoosters(BoosterType::Lollipop), 0);
}

TEST_F(BoostersSystemTest, EveryChangeIsStoredAndReportedWithItsDirection) {
    // A start of 1 separates the total from the step: adding 4 must report 5.
    EXPECT_EQ(store.SetInt(StoredKeys::NumBoostersKey(BoosterType::Switch), 1),
              Platform::StoreResult::Written);

    boosters.IncreaseBoosters(BoosterType::Switch, 4);
    // This purchase adds the 3 set by the fixture. No amount is set there for the lollipop, and
    // its purchase adds 1.
    EXPECT_EQ(boosters.BuyBooster(BoosterType::Bomb), Platform::StoreResult::Written);
    EXPECT_EQ(boosters.BuyBooster(BoosterType::Lollipop), Platform::StoreResult::Written);
    boosters.UseBooster(BoosterType::Switch);
    boosters.ResetBoosterAmount(BoosterType::Bomb);

    EXPECT_THAT(changes, ElementsAre(Change{BoosterType::Switch, 5, true},
                                     Change{BoosterType::Bomb, 3, true},
                                     Change{BoosterType::Lollipop, 1, true},
                                     Change{BoosterType::Switch, 4, false},
                                     Change{BoosterType::Bomb, 0, false}));
    EXPECT_EQ(boosters.GetNumBoosters(BoosterType::Switch), 4);
    EXPECT_EQ(boosters.GetNumBoosters(BoosterType::Bomb), 0);
    EXPECT_EQ(boosters.GetNumBoosters(BoosterType::Lollipop), 1);
}

TEST_F(BoostersSystemTest, TheBoardResetsRewardBoostersThroughItsStockView) {
    boosters.IncreaseBoosters(BoosterType::AcornThief, 2);
    changes.clear();
    // The reset goes through the BoosterStock base and must still reach the store and the
    // subscribers.
    BoosterStock& stock = boosters;

    stock.ResetBoosterAmount(BoosterType::AcornThief);

    EXPECT_EQ(store.GetInt("num_boosters_6"), 0);
    EXPECT_THAT(changes, ElementsAre(Change{BoosterType::AcornThief, 0, false}));
}

TEST_F(BoostersSystemTest, SubscribingCallsNothingAndUnsubscribingStopsTheReports) {
    std::vector<Change> late;
    const Subscription subscription =
        boosters.Subscribe([&](BoosterType type, int amount, bool increased) {
            late.push_back({type, amount, increased});
        });
    EXPECT_THAT(late, IsEmpty());

    boosters.Unsubscribe(subscription);
    // The fixture's own subscription stays in place, so this use must appear once in changes
    // though never in late.
    boosters.UseBooster(BoosterType::Bomb);

    EXPECT_THAT(late, IsEmpty());
    EXPECT_EQ(changes.size(), 1u);
}

} // namespace
} // namespace Tessel::Game::Common
