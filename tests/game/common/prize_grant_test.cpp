/*
 * Grants prizes to a PuzzleMatchManager that runs on an in-memory store, and compares the stored
 * balances before and after. Each grant must change the balance of its own type and nothing else,
 * while lives are filled to the maximum whatever the amount. The last test covers the short texts
 * that announce a prize.
 */
#include "backends/headless/headless_device.h"
#include "backends/headless/memory_key_value_store.h"
#include "core/engine.h"
#include "core/node.h"
#include "core/resources.h"
#include "game/common/prize_grant.h"
#include "game/common/puzzle_match_manager.h"
#include "game/common/stored_keys.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace Tessel::Game::Common {
namespace {

using ::testing::IsEmpty;

class PrizeGrantTest : public ::testing::Test {
protected:
    // The body runs after the members are initialised, so these values replace the ones the
    // manager stored when it was created.
    PrizeGrantTest() {
        EXPECT_EQ(store.SetInt(StoredKeys::NUM_COINS, 100), Platform::StoreResult::Written);
        EXPECT_EQ(store.SetInt(StoredKeys::NUM_LIVES, 2), Platform::StoreResult::Written);
        EXPECT_EQ(store.SetInt(StoredKeys::NumBoostersKey(BoosterType::Bomb), 1),
                  Platform::StoreResult::Written);
    }

    // The stored balances a prize can change.
    std::map<std::string, int> Balances() const {
        std::map<std::string, int> balances{
            {"coins", store.GetInt(StoredKeys::NUM_COINS)},
            {"lives", store.GetInt(StoredKeys::NUM_LIVES)},
        };
        // Walks the numbers from 0 to LollipopTemporary, so a booster numbered above that would
        // have to be added here to be watched.
        for (int type = 0; type <= static_cast<int>(BoosterType::LollipopTemporary); ++type) {
            balances["booster " + std::to_string(type)] =
                store.GetInt(StoredKeys::NumBoostersKey(static_cast<BoosterType>(type)));
        }
        return balances;
    }

    Core::Engine engine;
    const Core::Resources resources{std::filesystem::path(TESSEL_TEST_DATA_DIR) / "economy"};
    Platform::Headless::MemoryKeyValueStore store;
    Platform::Headless::HeadlessDevice device;
    Core::Node persistentRoot{engine, "Persistent"};
    // Declared last because Create needs the root, the resources, the store and the device. The
    // manager hangs under the root's node, so this is only a reference to it.
    PuzzleMatchManager& manager =
        PuzzleMatchManager::Create(persistentRoot, {resources, store, device});
};

TEST_F(PrizeGrantTest, EachPrizeTypeChangesOnlyItsOwnBalance) {
    struct Case {
        DailyBonusType type;
        std::string balance;
        int after;
    };
    // Every grant is 25. Coins go from 100 to 125 whichever coin type is used, bombs from 1 to 26,
    // and the other boosters, which have no stored value yet, to 25.
    const Case cases[] = {
        {DailyBonusType::Coins1, "coins", 125},      {DailyBonusType::Coins2, "coins", 125},
        {DailyBonusType::Coins3, "coins", 125},      {DailyBonusType::Coins4, "coins", 125},
        {DailyBonusType::Coins5, "coins", 125},      {DailyBonusType::Coins6, "coins", 125},
        {DailyBonusType::Lollipop, "booster 0", 25}, {DailyBonusType::Bomb, "booster 1", 26},
        {DailyBonusType::Switch, "booster 2", 25},   {DailyBonusType::ColorBomb, "booster 3", 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // The whole map is copied and one entry changed, so a grant that also touched another
        // balance would fail the comparison.
        std::map<std::string, int> expected = Balances();
        expected[c.balance] = c.after;

        EXPECT_EQ(GrantPrize(manager, c.type, 25), Platform::StoreResult::Written);

        EXPECT_EQ(Balances(), expected);
        // Puts the balances back, so that each row starts from the same numbers and does not
        // depend on the rows before it.
        EXPECT_EQ(store.SetInt(StoredKeys::NUM_COINS, 100), Platform::StoreResult::Written);
        EXPECT_EQ(store.SetInt(StoredKeys::NumBoostersKey(BoosterType::Bomb), 1),
                  Platform::StoreResult::Written);
        for (BoosterType type :
             {BoosterType::Lollipop, BoosterType::Switch, BoosterType::ColorBomb}) {
            EXPECT_EQ(store.DeleteKey(StoredKeys::NumBoostersKey(type)),
                      Platform::StoreResult::Written);
        }
    }
}

TEST_F(PrizeGrantTest, TheLivesPrizeFillsTheLivesAndStopsTheCountdownForFree) {
    // Takes the lives from 2 to 1 and starts the countdown, so the grant has something to stop.
    EXPECT_EQ(manager.livesSystem.RemoveLife(), Platform::StoreResult::Written);
    ASSERT_TRUE(manager.livesSystem.IsCountdownRunning());

    EXPECT_EQ(GrantPrize(manager, DailyBonusType::Lives, 3), Platform::StoreResult::Written);

    // The amount of 3 is not added: 1 + 3 would give 4, while the lives must reach the maximum
    // from the configuration.
    EXPECT_EQ(store.GetInt(StoredKeys::NUM_LIVES), manager.gameConfig.maxLives);
    EXPECT_FALSE(manager.livesSystem.IsCountdownRunning());
    EXPECT_EQ(store.GetInt(StoredKeys::NUM_COINS), 100);
}

TEST_F(PrizeGrantTest, ATypeOutsideTheTableGrantsNothing) {
    // Drops the record of the set-up writes, so that only those made by a grant would be left.
    store.ClearWrites();

    EXPECT_EQ(GrantPrize(manager, static_cast<DailyBonusType>(11), 25),
              Platform::StoreResult::Written);
    EXPECT_EQ(GrantPrize(manager, static_cast<DailyBonusType>(-1), 25),
              Platform::StoreResult::Written);

    // Written is returned even when nothing is granted, so the result alone proves nothing and the
    // record of writes has to be checked.
    EXPECT_THAT(store.Writes(), IsEmpty());
}

TEST(PrizeTextTest, ALivesPrizeSaysItFillsTheLivesAndEveryOtherOneItsAmount) {
    // The amount passed for lives is ignored; for the other types the second function puts an x in
    // front of it.
    EXPECT_EQ(PrizeAmountText(DailyBonusType::Lives, 1), "Full");
    EXPECT_EQ(PrizeCountText(DailyBonusType::Lives, 1), "Full");
    EXPECT_EQ(PrizeAmountText(DailyBonusType::Coins3, 250), "250");
    EXPECT_EQ(PrizeCountText(DailyBonusType::Bomb, 2), "x2");
}

} // namespace
} // namespace Tessel::Game::Common
