/*
 * Reads go straight to the held values, while each write first checks whether writes are to be
 * refused. An accepted write changes the values and is then logged; a refused one goes through
 * Refuse, which touches neither and leaves a mark for the next Save.
 */
#include "platform/headless/memory_key_value_store.h"

namespace Tessel::Platform::Headless {

int MemoryKeyValueStore::GetInt(std::string_view key, int fallback) const {
    return values_.GetInt(key, fallback);
}

std::string MemoryKeyValueStore::GetString(std::string_view key, std::string_view fallback) const {
    return values_.GetString(key, fallback);
}

bool MemoryKeyValueStore::HasKey(std::string_view key) const {
    return values_.Has(key);
}

StoreResult MemoryKeyValueStore::SetInt(std::string_view key, int value) {
    if (failWrites_) {
        return Refuse();
    }
    values_.Set(key, value);
    writes_.push_back({WriteKind::SetInt, std::string(key), std::to_string(value)});
    return StoreResult::Written;
}

StoreResult MemoryKeyValueStore::SetString(std::string_view key, std::string_view value) {
    if (failWrites_) {
        return Refuse();
    }
    values_.Set(key, value);
    writes_.push_back({WriteKind::SetString, std::string(key), std::string(value)});
    return StoreResult::Written;
}

StoreResult MemoryKeyValueStore::DeleteKey(std::string_view key) {
    if (failWrites_) {
        return Refuse();
    }
    values_.Erase(key);
    // Logged whether or not the key was present.
    writes_.push_back({WriteKind::Delete, std::string(key), {}});
    return StoreResult::Written;
}

StoreResult MemoryKeyValueStore::Save() {
    // Read before the mark is cleared, so a refused write fails one Save: once writes are allowed
    // again, the first Save returns Failed and the next Written.
    const bool failed = failedSinceSave_ || failWrites_;
    failedSinceSave_ = false;
    return failed ? StoreResult::Failed : StoreResult::Written;
}

StoreResult MemoryKeyValueStore::Refuse() {
    failedSinceSave_ = true;
    ++failedWriteCount_;
    return StoreResult::Failed;
}

} // namespace Tessel::Platform::Headless
