/*
 * Exercises an in-memory store of integers and strings that logs its writes and can be told to
 * refuse them. Failures come in two forms, refusing everything or refusing named keys, and the
 * tests check that refused writes leave the stored values alone. Transactions gather writes on top
 * of a store and pass them on at Commit.
 */
#include "backends/headless/memory_key_value_store.h"

#include <gtest/gtest.h>

namespace Tessel::Platform::Headless {
namespace {

using Write = MemoryKeyValueStore::Write;
using WriteKind = MemoryKeyValueStore::WriteKind;

TEST(MemoryKeyValueStoreTest, AKeyHoldsOneValueSoWritingTheOtherTypeReplacesIt) {
    MemoryKeyValueStore store;
    ASSERT_EQ(store.SetInt("coins", 40), StoreResult::Written);
    ASSERT_EQ(store.SetString("coins", "many"), StoreResult::Written);
    EXPECT_EQ(store.GetString("coins"), "many");
    // A value of the other type reads as if the key were absent, so the caller's default comes
    // back.
    EXPECT_EQ(store.GetInt("coins", -1), -1);

    ASSERT_EQ(store.SetInt("coins", 7), StoreResult::Written);
    EXPECT_EQ(store.GetInt("coins"), 7);
    EXPECT_EQ(store.GetString("coins", "none"), "none");
}

TEST(MemoryKeyValueStoreTest, TheWriteLogKeepsEveryStoredWriteInOrderAsText) {
    MemoryKeyValueStore store;
    EXPECT_EQ(store.SetInt("level", 3), Platform::StoreResult::Written);
    EXPECT_EQ(store.SetString("name", "Ada"), Platform::StoreResult::Written);
    EXPECT_EQ(store.DeleteKey("level"), Platform::StoreResult::Written);
    const std::vector<Write> expected{
        {WriteKind::SetInt, "level", "3"},
        {WriteKind::SetString, "name", "Ada"},
        {WriteKind::Delete, "level", ""},
    };
    // The integer is logged as the text "3", and a delete as a write with an empty value.
    EXPECT_EQ(store.Writes(), expected);
    EXPECT_FALSE(store.HasKey("level"));
}

TEST(MemoryKeyValueStoreTest, WritesRefusedWhileFailingChangeNothingAndFailTheNextSave) {
    MemoryKeyValueStore store;
    EXPECT_EQ(store.SetInt("lives", 5), Platform::StoreResult::Written);
    store.SetFailWrites(true);
    EXPECT_EQ(store.SetInt("lives", 4), StoreResult::Failed);
    EXPECT_EQ(store.SetString("lives", "four"), StoreResult::Failed);
    EXPECT_EQ(store.DeleteKey("lives"), StoreResult::Failed);
    // Writes work again before Save is called, so the failure below comes from the refused writes
    // and not from the switch.
    store.SetFailWrites(false);

    EXPECT_EQ(store.GetInt("lives"), 5);
    EXPECT_EQ(store.Writes().size(), 1u);
    EXPECT_EQ(store.FailedWriteCount(), 3);
    // The first Save reports the three earlier refusals and thereby clears them, so the second
    // succeeds. The order of these two calls matters.
    EXPECT_EQ(store.Save(), StoreResult::Failed);
    EXPECT_EQ(store.Save(), StoreResult::Written);
}

TEST(MemoryKeyValueStoreTest, ATransactionIsStoredWholeOrNotAtAll) {
    MemoryKeyValueStore store;
    ASSERT_EQ(store.SetInt("coins", 500), StoreResult::Written);
    store.FailWritesTo("booster");
    {
        StoreTransaction refused(store);
        refused.SetInt("coins", 350);
        refused.SetInt("booster", 3);
        EXPECT_EQ(refused.Commit(), StoreResult::Failed);
    }
    // Coins could have been written alone, but the refused booster holds back the whole set, so
    // 500 stays and not 350.
    EXPECT_EQ(store.GetInt("coins"), 500);
    EXPECT_FALSE(store.HasKey("booster"));

    store.ClearFailingKeys();
    StoreTransaction change(store);
    change.SetInt("coins", 350);
    // Within a transaction the later write to a key wins, so the 350 set just before is gone both
    // for its own reads and after the commit.
    change.DeleteKey("coins");
    change.SetString("name", "Ada");
    EXPECT_FALSE(change.HasKey("coins")); // reads see the transaction's own writes
    EXPECT_EQ(change.GetString("name"), "Ada");
    EXPECT_EQ(store.GetString("name"), ""); // and nothing is stored before the commit
    EXPECT_EQ(change.Commit(), StoreResult::Written);

    EXPECT_FALSE(store.HasKey("coins"));
    EXPECT_EQ(store.GetString("name"), "Ada");
    ASSERT_EQ(store.Transactions().size(), 2u);
    // The set and the delete of coins are both kept in the log beside the name, three writes and
    // not two.
    EXPECT_EQ(store.Transactions()[1].size(), 3u);
}

} // namespace
} // namespace Tessel::Platform::Headless
