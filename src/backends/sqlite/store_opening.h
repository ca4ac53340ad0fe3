// What opening a store on disk gives back, and where the store reports what went wrong. Storage
// failures are values the caller looks at, never exceptions.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Tessel::Platform::Sqlite {

enum class StoreLogLevel {
    Warning, // something was unusable and was set aside; the store goes on working
    Error,   // a read or a write failed
};

// Receives the store's reports; the messages never hold a protected value or a key's bytes.
using StoreLogSink = std::function<void(StoreLogLevel level, std::string_view message)>;

// Writes the reports to standard error; the sink a store uses when it is given none.
StoreLogSink StandardErrorStoreLog();

template <class Store>
struct [[nodiscard]] OpenResult {
    std::unique_ptr<Store> store; // null when the store could not be opened
    std::string error;            // why not, when `store` is null
    // Where an unusable file found in the store's place was moved before a fresh one was made.
    std::optional<std::filesystem::path> movedAside;

    explicit operator bool() const { return store != nullptr; }
};

} // namespace Tessel::Platform::Sqlite
