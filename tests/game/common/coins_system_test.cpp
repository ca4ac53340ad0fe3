/*
 * The coin balance is checked in two places at once: the number left in an in-memory store and the
 * balances reported to a subscriber. Tests set the starting balance straight in the store, buy or
 * spend through the system, and then compare both, including when the store refuses to write.
 */
#include "backends/headless/memory_key_value_store.h"
#include "game/common/coins_system.h"
#include "game/common/stored_keys.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <vector>

namespace Tessel::Game::Common {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class CoinsSystemTest : public ::testing::Test {
protected:
    CoinsSystemTest() {
        subscription = coins.Subscribe([this](int balance) { reported.push_back(balance); });
    }

    Platform::Headless::MemoryKeyValueStore store;
    CoinsSystem coins{store};
    Subscription subscription;
    std::vector<int> reported;
};

TEST_F(CoinsSystemTest, BuyCoinsAddsToTheStoredBalanceAndReportsTheNewOne) {
    // Stored after the system was built, so the first report of 65 shows that the purchase read
    // the store: 40 + 25, then 100 more.
    EXPECT_EQ(store.SetInt(StoredKeys::NUM_COINS, 40), Platform::StoreResult::Written);

    EXPECT_EQ(coins.BuyCoins(25), Platform::StoreResult::Written);
    EXPECT_EQ(coins.BuyCoins(100), Platform::StoreResult::Written);

    EXPECT_EQ(store.GetInt(StoredKeys::NUM_COINS), 165);
    EXPECT_THAT(reported, ElementsAre(65, 165));
}

TEST_F(CoinsSystemTest, SpendCoinsFloorsTheBalanceAtZero) {
    struct Case {
        int balance;
        int spent;
        int left;
    };
    // The cases lie on both sides of the floor: 100 - 100 reaches zero exactly, while 100 - 250
    // and 0 - 1 would go below it. All of them count as written.
    const Case cases[] = {{100, 30, 70}, {100, 100, 0}, {100, 250, 0}, {0, 1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(store.SetInt(StoredKeys::NUM_COINS, c.balance), Platform::StoreResult::Written);
        // The fixture and its list live through the whole loop, so earlier reports must go before
        // the next case.
        reported.clear();

        EXPECT_EQ(coins.SpendCoins(c.spent), Platform::StoreResult::Written);

        EXPECT_EQ(store.GetInt(StoredKeys::NUM_COINS), c.left) << c.balance << " - " << c.spent;
        EXPECT_THAT(reported, ElementsAre(c.left)) << c.balance << " - " << c.spent;
    }
}

TEST_F(CoinsSystemTest, SubscribingCallsNothingAndAnUnsubscribedCallbackHearsNothing) {
    std::vector<int> late;
    const Subscription lateSubscription =
        coins.Subscribe([&](int balance) { late.push_back(balance); });
    EXPECT_THAT(late, IsEmpty());

    EXPECT_EQ(coins.BuyCoins(5), Platform::StoreResult::Written);
    coins.Unsubscribe(subscription);
    coins.Unsubscribe(lateSubscription);
    // Both callbacks are gone by now, so this purchase must add nothing to either list.
    EXPECT_EQ(coins.BuyCoins(5), Platform::StoreResult::Written);

    EXPECT_THAT(reported, ElementsAre(5));
    EXPECT_THAT(late, ElementsAre(5));
}

TEST_F(CoinsSystemTest, ARefusedWriteReportsTheBalanceThatIsStillStored) {
    EXPECT_EQ(store.SetInt(StoredKeys::NUM_COINS, 50), Platform::StoreResult::Written);
    // Set only after the 50 is stored, because the setup write has to succeed. Each refused change
    // still sends one report, with 50 rather than 70 or 20.
    store.SetFailWrites(true);

    EXPECT_EQ(coins.BuyCoins(20), Platform::StoreResult::Failed);
    EXPECT_EQ(coins.SpendCoins(30), Platform::StoreResult::Failed);

    EXPECT_EQ(store.GetInt(StoredKeys::NUM_COINS), 50);
    EXPECT_THAT(reported, ElementsAre(50, 50));
}

} // namespace
} // namespace Tessel::Game::Common
