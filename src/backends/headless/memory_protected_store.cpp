/*
 * Holds strings in memory, with a switch that makes writes fail while reads go on working. Unlike
 * the key-value store beside it, it takes each write alone and keeps no log.
 */
#include "backends/headless/memory_protected_store.h"

namespace Tessel::Platform::Headless {

std::string MemoryProtectedStore::GetString(std::string_view key, std::string_view fallback) const {
    return values_.GetString(key, fallback);
}

bool MemoryProtectedStore::HasKey(std::string_view key) const {
    return values_.Has(key);
}

StoreResult MemoryProtectedStore::SetString(std::string_view key, std::string_view value) {
    // Checked before the change, so a refused write leaves the old value readable.
    if (failWrites_) {
        return StoreResult::Failed;
    }
    values_.Set(key, value);
    return StoreResult::Written;
}

StoreResult MemoryProtectedStore::DeleteKey(std::string_view key) {
    if (failWrites_) {
        return StoreResult::Failed;
    }
    values_.Erase(key);
    return StoreResult::Written;
}

} // namespace Tessel::Platform::Headless
