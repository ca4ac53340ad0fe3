/*
 * Checks a key-value store held in memory that also logs its writes and can be told to refuse
 * them. Integers and strings share one set of keys, and a refused write leaves both the values and
 * the log as they were. The refusal is remembered until the next Save, which reports it once.
 */
#include "platform/headless/memory_key_value_store.h"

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
    // The key now holds text, so the integer getter gives back the fallback passed to it, here -1.
    EXPECT_EQ(store.GetInt("coins", -1), -1);

    ASSERT_EQ(store.SetInt("coins", 7), StoreResult::Written);
    EXPECT_EQ(store.GetInt("coins"), 7);
    EXPECT_EQ(store.GetString("coins", "none"), "none");
}

TEST(MemoryKeyValueStoreTest, TheWriteLogKeepsEveryStoredWriteInOrderAsText) {
    MemoryKeyValueStore store;
    store.SetInt("level", 3);
    store.SetString("name", "Ada");
    store.DeleteKey("level");
    const std::vector<Write> expected{
        {WriteKind::SetInt, "level", "3"},
        {WriteKind::SetString, "name", "Ada"},
        {WriteKind::Delete, "level", ""},
    };
    EXPECT_EQ(store.Writes(), expected);
    EXPECT_FALSE(store.HasKey("level"));
}

TEST(MemoryKeyValueStoreTest, WritesRefusedWhileFailingChangeNothingAndFailTheNextSave) {
    MemoryKeyValueStore store;
    store.SetInt("lives", 5);
    store.SetFailWrites(true);
    EXPECT_EQ(store.SetInt("lives", 4), StoreResult::Failed);
    EXPECT_EQ(store.SetString("lives", "four"), StoreResult::Failed);
    EXPECT_EQ(store.DeleteKey("lives"), StoreResult::Failed);
    store.SetFailWrites(false);

    EXPECT_EQ(store.GetInt("lives"), 5);
    EXPECT_EQ(store.Writes().size(), 1u);
    EXPECT_EQ(store.FailedWriteCount(), 3);
    // Writes work again by now, but the three refused ones still make this Save fail. That clears
    // the failure, so the Save after it succeeds.
    EXPECT_EQ(store.Save(), StoreResult::Failed);
    EXPECT_EQ(store.Save(), StoreResult::Written);
}

} // namespace
} // namespace Tessel::Platform::Headless
