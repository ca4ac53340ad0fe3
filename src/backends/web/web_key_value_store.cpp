#include "backends/web/web_key_value_store.h"

#include <cstdlib>
#include <emscripten.h>

namespace Tessel::Platform::Web {

namespace {

// The item of the browser's storage that holds the player's values.
constexpr const char* PLAYER_ITEM = "player";

// clang-format off
// Why the browser refuses storage, or nothing (an empty string) when it takes a test item.
EM_JS(char*, WebStorageProblem, (), {
    return Module.web.toHeap(Module.web.storage.problem());
});
// The text of an item of the game's, or an empty string without one.
EM_JS(char*, WebStorageRead, (const char* key), {
    return Module.web.toHeap(Module.web.storage.read(UTF8ToString(key)) || "");
});
// Whether the browser took the item's text.
EM_JS(int, WebStorageWrite, (const char* key, const char* text), {
    return Module.web.storage.write(UTF8ToString(key), UTF8ToString(text)) ? 1 : 0;
});
// clang-format on

std::string TakeString(char* text) {
    std::string copy(text);
    free(text);
    return copy;
}

} // namespace

WebKeyValueStore::Opened WebKeyValueStore::Open(Core::Log& log) {
    Opened opened;
    opened.error = TakeString(WebStorageProblem());
    if (!opened.error.empty()) {
        return opened;
    }
    opened.store.reset(new WebKeyValueStore(log));
    const std::string text = TakeString(WebStorageRead(PLAYER_ITEM));
    nlohmann::json kept = nlohmann::json::parse(text, nullptr, false);
    if (!text.empty() && !kept.is_object()) {
        // Not what the game writes: the player starts afresh, and the first write replaces it.
        log.Warning("the browser's stored player data cannot be read; it starts afresh");
    }
    if (kept.is_object()) {
        for (const auto& [key, value] : kept.items()) {
            if (value.is_number_integer() || value.is_string()) {
                opened.store->values_[key] = value;
            }
        }
    }
    return opened;
}

int WebKeyValueStore::GetInt(std::string_view key, int fallback) const {
    const auto found = values_.find(key);
    return found != values_.end() && found->is_number_integer() ? found->get<int>() : fallback;
}

std::string WebKeyValueStore::GetString(std::string_view key, std::string_view fallback) const {
    const auto found = values_.find(key);
    return found != values_.end() && found->is_string() ? found->get<std::string>()
                                                        : std::string(fallback);
}

bool WebKeyValueStore::HasKey(std::string_view key) const {
    return values_.contains(key);
}

StoreResult WebKeyValueStore::Apply(std::span<const StoreWrite> writes) {
    if (writes.empty()) {
        return StoreResult::Written;
    }
    nlohmann::json next = values_;
    for (const StoreWrite& write : writes) {
        switch (write.kind) {
        case StoreWrite::Kind::SetInt:
            next[write.key] = write.integer;
            break;
        case StoreWrite::Kind::SetString:
            next[write.key] = write.text;
            break;
        case StoreWrite::Kind::Delete:
            next.erase(write.key);
            break;
        }
    }
    const std::string text = next.dump();
    if (WebStorageWrite(PLAYER_ITEM, text.c_str()) == 0) {
        failed_ = true;
        log_.Error("the browser refused to keep the player's data (" +
                   std::to_string(writes.size()) + " writes, \"" + writes.front().key +
                   "\" first)");
        return StoreResult::Failed;
    }
    values_ = std::move(next);
    return StoreResult::Written;
}

} // namespace Tessel::Platform::Web
