/*
 * Runs the coin balance against an in-memory store and checks both what is stored and what
 * subscribers hear. The fixture subscribes one callback before each test body, so every buy or
 * spend leaves one entry in the shared record.
 */
#include "game/common/coins_system.h"
#include "game/common/stored_keys.h"
#include "platform/headless/memory_key_value_store.h"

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
    // Takes the store at construction, so the store has to be declared above it.
    CoinsSystem coins{store};
    Subscription subscription;
    std::vector<int> reported;
};

TEST_F(CoinsSystemTest, BuyCoinsAddsToTheStoredBalanceAndReportsTheNewOne) {
    // Written behind the system's back, so 40 + 25 = 65 shows that the purchase starts from the
    // stored value.
    store.SetInt(StoredKeys::NUM_COINS, 40);

    coins.BuyCoins(25);
    coins.BuyCoins(100);

    EXPECT_EQ(store.GetInt(StoredKeys::NUM_COINS), 165);
    EXPECT_THAT(reported, ElementsAre(65, 165));
}

TEST_F(CoinsSystemTest, SpendCoinsFloorsTheBalanceAtZero) {
    struct Case {
        int balance;
        int spent;
        int left;
    };
    const Case cases[] = {{100, 30, 70}, {100, 100, 0}, {100, 250, 0}, {0, 1, 0}};
    for (const Case& c : cases) {
        store.SetInt(StoredKeys::NUM_COINS, c.balance);
        // The record is shared by all cases. Without clearing it, the second case would see 70 as
        // well as its own 0.
        reported.clear();

        coins.SpendCoins(c.spent);

        EXPECT_EQ(store.GetInt(StoredKeys::NUM_COINS), c.left) << c.balance << " - " << c.spent;
        EXPECT_THAT(reported, ElementsAre(c.left)) << c.balance << " - " << c.spent;
    }
}

TEST_F(CoinsSystemTest, SubscribingCallsNothingAndAnUnsubscribedCallbackHearsNothing) {
    std::vector<int> late;
    const Subscription lateSubscription =
        coins.Subscribe([&](int balance) { late.push_back(balance); });
    EXPECT_THAT(late, IsEmpty());

    coins.BuyCoins(5);
    coins.Unsubscribe(subscription);
    coins.Unsubscribe(lateSubscription);
    coins.BuyCoins(5);

    EXPECT_THAT(reported, ElementsAre(5));
    EXPECT_THAT(late, ElementsAre(5));
}

TEST_F(CoinsSystemTest, ARefusedWriteReportsTheBalanceThatIsStillStored) {
    store.SetInt(StoredKeys::NUM_COINS, 50);
    // With writes refused, subscribers must hear the 50 that is still stored and not the 70 or 20
    // that was asked for.
    store.SetFailWrites(true);

    coins.BuyCoins(20);
    coins.SpendCoins(30);

    EXPECT_EQ(store.GetInt(StoredKeys::NUM_COINS), 50);
    EXPECT_THAT(reported, ElementsAre(50, 50));
}

} // namespace
} // namespace Tessel::Game::Common
