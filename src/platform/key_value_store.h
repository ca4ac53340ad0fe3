// The player's key-value store: integers and strings under text keys, everything the game
// remembers between runs.
#pragma once

#include <string>
#include <string_view>

namespace Tessel::Platform {

// The outcome of a write. A failed write has changed nothing; the store has logged why.
enum class StoreResult {
    Written, // the value is durable: it survives a crash or a power cut from now on
    Failed,  // the value could not be stored
};

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    // Reads return `fallback` when the key is absent or holds the other type.
    virtual int GetInt(std::string_view key, int fallback = 0) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view fallback = {}) const = 0;
    virtual bool HasKey(std::string_view key) const = 0;

    // Writes are durable when they return Written. A key holds one value: writing an integer
    // replaces a string under the same key and the other way round.
    virtual StoreResult SetInt(std::string_view key, int value) = 0;
    virtual StoreResult SetString(std::string_view key, std::string_view value) = 0;
    virtual StoreResult DeleteKey(std::string_view key) = 0;

    // Every acknowledged write is already durable; Save is kept for callers that mark the end of
    // a group of writes and returns Failed only when an earlier write could not be stored.
    virtual StoreResult Save() = 0;
};

} // namespace Tessel::Platform
