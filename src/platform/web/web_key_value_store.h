// The player's key-value store on the browser's local storage: each key is an item of its own
// under the game's prefix, written at once, so a write the browser accepted is kept as far as
// the browser keeps anything. A browser that refuses storage (a private window, storage turned
// off) gives no store at all, and the page says that progress will not be kept.
#pragma once

#include "core/log.h"
#include "platform/key_value_store.h"
#include "platform/stored_values.h"

#include <memory>
#include <string>

namespace Tessel::Platform::Web {

class WebKeyValueStore final : public KeyValueStore {
public:
    struct Opened {
        std::unique_ptr<WebKeyValueStore> store;
        std::string error; // why there is no store, when there is none
    };
    // The store with every value the browser kept, or why the browser refuses storage. Failed
    // writes are reported on `log`.
    static Opened Open(Core::Log& log);

    int GetInt(std::string_view key, int fallback = 0) const override;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const override;
    bool HasKey(std::string_view key) const override;
    StoreResult SetInt(std::string_view key, int value) override;
    StoreResult SetString(std::string_view key, std::string_view value) override;
    StoreResult DeleteKey(std::string_view key) override;
    StoreResult Save() override { return failed_ ? StoreResult::Failed : StoreResult::Written; }

private:
    explicit WebKeyValueStore(Core::Log& log) : log_(log) {}
    // Writes the item's text ("i:" and an integer, or "s:" and a string), or removes the item
    // without one; the values held here change only once the browser took it.
    bool Write(std::string_view key, const std::string* text);

    Core::Log& log_;
    StoredValues values_; // the mirror of what the browser holds
    bool failed_ = false; // a write was refused since the store opened
};

} // namespace Tessel::Platform::Web
