// A protected store in memory for tests and tools. It encrypts nothing because nothing leaves
// the process; it can be told to refuse writes so failure handling can be tested.
#pragma once

#include "platform/protected_store.h"
#include "platform/stored_values.h"

#include <functional>
#include <map>
#include <string>

namespace Tessel::Platform::Headless {

class MemoryProtectedStore final : public ProtectedStore {
public:
    std::string GetString(std::string_view key, std::string_view fallback = {}) const override;
    bool HasKey(std::string_view key) const override;
    StoreResult SetString(std::string_view key, std::string_view value) override;
    StoreResult DeleteKey(std::string_view key) override;

    // While failing, every write returns Failed and changes nothing.
    void SetFailWrites(bool fail) { failWrites_ = fail; }

private:
    StoredValues values_;
    bool failWrites_ = false;
};

} // namespace Tessel::Platform::Headless
