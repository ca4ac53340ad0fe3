// A key-value store in memory for tests and tools: it forgets everything when destroyed, logs
// every write and every transaction in order, and can be told to refuse writes, all of them or
// the transactions that touch one key, so failure handling can be tested.
#pragma once

#include "platform/key_value_store.h"
#include "platform/stored_values.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace Tessel::Platform::Headless {

class MemoryKeyValueStore final : public KeyValueStore {
public:
    enum class WriteKind {
        SetInt,
        SetString,
        Delete,
    };

    // One write that was stored; writes refused while failing are not logged.
    struct Write {
        WriteKind kind = WriteKind::SetInt;
        std::string key;
        std::string value; // the value as text; empty for a delete
        bool operator==(const Write&) const = default;
    };

    int GetInt(std::string_view key, int fallback = 0) const override;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const override;
    bool HasKey(std::string_view key) const override;

    StoreResult Apply(std::span<const StoreWrite> writes) override;
    // Fails when a write failed since the previous Save.
    StoreResult Save() override;

    // While failing, every write returns Failed and changes nothing.
    void SetFailWrites(bool fail) { failWrites_ = fail; }
    // A transaction that writes `key` fails whole, its other writes unmade too.
    void FailWritesTo(std::string key) { failingKeys_.insert(std::move(key)); }
    void ClearFailingKeys() { failingKeys_.clear(); }
    const std::vector<Write>& Writes() const { return writes_; } // in order
    // The stored transactions in order, each with its writes.
    const std::vector<std::vector<Write>>& Transactions() const { return transactions_; }
    int FailedWriteCount() const { return failedWriteCount_; }
    void ClearWrites() {
        writes_.clear();
        transactions_.clear();
    }

private:
    bool Refuses(std::span<const StoreWrite> writes) const;

    StoredValues values_;
    std::vector<Write> writes_;
    std::vector<std::vector<Write>> transactions_;
    std::set<std::string, std::less<>> failingKeys_;
    bool failWrites_ = false;
    bool failedSinceSave_ = false;
    int failedWriteCount_ = 0;
};

} // namespace Tessel::Platform::Headless
