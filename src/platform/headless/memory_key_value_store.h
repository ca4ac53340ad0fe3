// A key-value store in memory for tests and tools: it forgets everything when destroyed, logs
// every write in order, and can be told to refuse writes so failure handling can be tested.
#pragma once

#include "platform/key_value_store.h"
#include "platform/stored_values.h"

#include <functional>
#include <map>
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

    StoreResult SetInt(std::string_view key, int value) override;
    StoreResult SetString(std::string_view key, std::string_view value) override;
    StoreResult DeleteKey(std::string_view key) override;
    // Fails when a write failed since the previous Save.
    StoreResult Save() override;

    // While failing, every write returns Failed and changes nothing.
    void SetFailWrites(bool fail) { failWrites_ = fail; }
    const std::vector<Write>& Writes() const { return writes_; } // in order
    int FailedWriteCount() const { return failedWriteCount_; }
    void ClearWrites() { writes_.clear(); }

private:
    StoreResult Refuse();

    StoredValues values_;
    std::vector<Write> writes_;
    bool failWrites_ = false;
    bool failedSinceSave_ = false;
    int failedWriteCount_ = 0;
};

} // namespace Tessel::Platform::Headless
