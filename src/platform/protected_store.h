// The store for credentials: string values kept encrypted at rest. Nothing read from or written
// to it is ever logged.
#pragma once

#include "platform/key_value_store.h"

#include <string>
#include <string_view>

namespace Tessel::Platform {

class ProtectedStore {
public:
    virtual ~ProtectedStore() = default;

    // Returns `fallback` when the key is absent or its value cannot be decrypted.
    virtual std::string GetString(std::string_view key, std::string_view fallback = {}) const = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual StoreResult SetString(std::string_view key, std::string_view value) = 0;
    virtual StoreResult DeleteKey(std::string_view key) = 0;
};

} // namespace Tessel::Platform
