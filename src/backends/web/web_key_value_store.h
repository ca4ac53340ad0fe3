// The player's key-value store on the browser's local storage: every value is held in one item
// of the game's, written whole for each transaction, so that a transaction the browser took is
// kept whole as far as the browser keeps anything, and one it refused changed nothing. A browser
// that refuses storage (a private window, storage turned off) gives no store at all, and the page
// says that progress will not be kept.
#pragma once

#include "core/log.h"
#include "platform/key_value_store.h"

#include <memory>
#include <nlohmann/json.hpp>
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
    StoreResult Apply(std::span<const StoreWrite> writes) override;
    StoreResult Save() override { return failed_ ? StoreResult::Failed : StoreResult::Written; }

private:
    explicit WebKeyValueStore(Core::Log& log) : log_(log) {}

    Core::Log& log_;
    // The mirror of the browser's item: each key's integer or string.
    nlohmann::json values_ = nlohmann::json::object();
    bool failed_ = false; // a write was refused since the store opened
};

} // namespace Tessel::Platform::Web
