#include "platform/headless/memory_key_value_store.h"

namespace Tessel::Platform::Headless {

int MemoryKeyValueStore::GetInt(std::string_view key, int fallback) const {
    const auto found = values_.find(key);
    if (found == values_.end()) {
        return fallback;
    }
    const int* value = std::get_if<int>(&found->second);
    return value ? *value : fallback;
}

std::string MemoryKeyValueStore::GetString(std::string_view key, std::string_view fallback) const {
    const auto found = values_.find(key);
    if (found == values_.end()) {
        return std::string(fallback);
    }
    const std::string* value = std::get_if<std::string>(&found->second);
    return value ? *value : std::string(fallback);
}

bool MemoryKeyValueStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

StoreResult MemoryKeyValueStore::SetInt(std::string_view key, int value) {
    if (failWrites_) {
        return Refuse();
    }
    values_.insert_or_assign(std::string(key), value);
    writes_.push_back({WriteKind::SetInt, std::string(key), std::to_string(value)});
    return StoreResult::Written;
}

StoreResult MemoryKeyValueStore::SetString(std::string_view key, std::string_view value) {
    if (failWrites_) {
        return Refuse();
    }
    values_.insert_or_assign(std::string(key), std::string(value));
    writes_.push_back({WriteKind::SetString, std::string(key), std::string(value)});
    return StoreResult::Written;
}

StoreResult MemoryKeyValueStore::DeleteKey(std::string_view key) {
    if (failWrites_) {
        return Refuse();
    }
    const auto found = values_.find(key);
    if (found != values_.end()) {
        values_.erase(found);
    }
    writes_.push_back({WriteKind::Delete, std::string(key), {}});
    return StoreResult::Written;
}

StoreResult MemoryKeyValueStore::Save() {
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
