/*
 * Keeps values in memory and applies writes in batches that are stored whole or not at all. Apply
 * asks Refuses before it touches anything, then changes the values and both logs together; a
 * refusal is remembered until the next Save reports it.
 */
#include "backends/headless/memory_key_value_store.h"

#include <algorithm>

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

bool MemoryKeyValueStore::Refuses(std::span<const StoreWrite> writes) const {
    return failWrites_ || std::any_of(writes.begin(), writes.end(), [this](const StoreWrite& w) {
               return failingKeys_.contains(w.key);
           });
}

StoreResult MemoryKeyValueStore::Apply(std::span<const StoreWrite> writes) {
    // An empty batch succeeds even while writes are set to fail, and leaves no empty transaction
    // in the log.
    if (writes.empty()) {
        return StoreResult::Written;
    }
    // If key "b" is failing, a batch that writes "a" and "b" stores neither and adds 2 to the
    // failed count.
    if (Refuses(writes)) {
        failedSinceSave_ = true;
        failedWriteCount_ += static_cast<int>(writes.size());
        return StoreResult::Failed;
    }
    // The reference stays valid because nothing else is added to transactions_ during the loop.
    std::vector<Write>& transaction = transactions_.emplace_back();
    for (const StoreWrite& write : writes) {
        switch (write.kind) {
        case StoreWrite::Kind::SetInt:
            values_.Set(write.key, write.integer);
            transaction.push_back({WriteKind::SetInt, write.key, std::to_string(write.integer)});
            break;
        case StoreWrite::Kind::SetString:
            values_.Set(write.key, write.text);
            transaction.push_back({WriteKind::SetString, write.key, write.text});
            break;
        case StoreWrite::Kind::Delete:
            // A delete is logged whether or not the key was there.
            values_.Erase(write.key);
            transaction.push_back({WriteKind::Delete, write.key, {}});
            break;
        }
    }
    writes_.insert(writes_.end(), transaction.begin(), transaction.end());
    return StoreResult::Written;
}

StoreResult MemoryKeyValueStore::Save() {
    // One refused batch fails only the next Save; while failWrites_ is on, every Save fails, even
    // with nothing written.
    const bool failed = failedSinceSave_ || failWrites_;
    failedSinceSave_ = false;
    return failed ? StoreResult::Failed : StoreResult::Written;
}

} // namespace Tessel::Platform::Headless
