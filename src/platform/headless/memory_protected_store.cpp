/*
 * Reads and writes work directly on values_; while failWrites_ is set, writes and deletes return
 * Failed before touching it, and reads still answer.
 */
#include "platform/headless/memory_protected_store.h"

namespace Tessel::Platform::Headless {

std::string MemoryProtectedStore::GetString(std::string_view key, std::string_view fallback) const {
    const auto found = values_.find(key);
    // A stored empty string is returned as it is; fallback is for absent keys alone.
    return found == values_.end() ? std::string(fallback) : found->second;
}

bool MemoryProtectedStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

StoreResult MemoryProtectedStore::SetString(std::string_view key, std::string_view value) {
    if (failWrites_) {
        return StoreResult::Failed;
    }
    values_.insert_or_assign(std::string(key), std::string(value));
    return StoreResult::Written;
}

StoreResult MemoryProtectedStore::DeleteKey(std::string_view key) {
    if (failWrites_) {
        return StoreResult::Failed;
    }
    // Deleting an absent key also returns Written, so Failed here means failWrites_ was set.
    const auto found = values_.find(key);
    if (found != values_.end()) {
        values_.erase(found);
    }
    return StoreResult::Written;
}

} // namespace Tessel::Platform::Headless
