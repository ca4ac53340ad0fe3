/*
 * Keeps typed values in the browser by handing text to the page's JavaScript, with a two-character
 * tag in front so that a number and a string can be told apart on the next load. Opening reads all
 * the items once into memory, and reads are answered from there without calling the browser.
 * Setting or deleting goes to the browser first and touches memory after it succeeds, so the two
 * stay in step.
 */
#include "platform/web/web_key_value_store.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <emscripten.h>
#include <nlohmann/json.hpp>

namespace Tessel::Platform::Web {

namespace {

// clang-format off
// Why the browser refuses storage, or nothing (an empty string) when it takes a test item.
EM_JS(char*, WebStorageProblem, (), {
    return Module.web.toHeap(Module.web.storage.problem());
});
// Every item the game keeps, as a JSON object of each key's text.
EM_JS(char*, WebStorageItems, (), {
    return Module.web.toHeap(Module.web.storage.items());
});
// Whether the browser took the item; a null text removes it.
EM_JS(int, WebStorageWrite, (const char* key, const char* text), {
    return Module.web.storage.write(UTF8ToString(key), text ? UTF8ToString(text) : null) ? 1 : 0;
});
// clang-format on

std::string TakeString(char* text) {
    // Takes over the heap buffer the JavaScript side returned: it is copied before being freed,
    // and must not be used by the caller afterwards.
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
    // The constructor is private, so std::make_unique could not call it.
    opened.store.reset(new WebKeyValueStore(log));
    const nlohmann::json items = nlohmann::json::parse(TakeString(WebStorageItems()));
    for (const auto& [key, item] : items.items()) {
        // Items of another kind are left as they are: the game never wrote them.
        const std::string text = item.is_string() ? item.get<std::string>() : std::string();
        // Capping the offset keeps substr from throwing on a text shorter than the tag. The view
        // points into `text`: "i:42" gives "42", and "s:" gives an empty string.
        const std::string_view value =
            std::string_view(text).substr(std::min<std::size_t>(2, text.size()));
        if (text.starts_with("s:")) {
            opened.store->values_.Set(key, value);
        } else if (text.starts_with("i:")) {
            int number = 0;
            const auto [stop, error] =
                std::from_chars(value.data(), value.data() + value.size(), number);
            // The whole remainder must be a number that fits an int: "i:12x" stops at the x and is
            // skipped, so its key reads as absent.
            if (error == std::errc() && stop == value.data() + value.size()) {
                opened.store->values_.Set(key, number);
            }
        }
    }
    return opened;
}

int WebKeyValueStore::GetInt(std::string_view key, int fallback) const {
    return values_.GetInt(key, fallback);
}

std::string WebKeyValueStore::GetString(std::string_view key, std::string_view fallback) const {
    return values_.GetString(key, fallback);
}

bool WebKeyValueStore::HasKey(std::string_view key) const {
    return values_.Has(key);
}

bool WebKeyValueStore::Write(std::string_view key, const std::string* text) {
    const std::string name(key);
    if (WebStorageWrite(name.c_str(), text ? text->c_str() : nullptr) != 0) {
        return true;
    }
    // Nothing here clears this, so Save keeps reporting failure even when later writes succeed.
    failed_ = true;
    log_.Error("the browser refused to keep \"" + name + "\"");
    return false;
}

StoreResult WebKeyValueStore::SetInt(std::string_view key, int value) {
    const std::string text = "i:" + std::to_string(value);
    if (!Write(key, &text)) {
        return StoreResult::Failed;
    }
    values_.Set(key, value);
    return StoreResult::Written;
}

StoreResult WebKeyValueStore::SetString(std::string_view key, std::string_view value) {
    // The tag keeps the type: the string "12" is stored as "s:12" and never loads as an integer.
    const std::string text = "s:" + std::string(value);
    if (!Write(key, &text)) {
        return StoreResult::Failed;
    }
    values_.Set(key, value);
    return StoreResult::Written;
}

StoreResult WebKeyValueStore::DeleteKey(std::string_view key) {
    // A refused removal leaves the old value readable.
    if (!Write(key, nullptr)) {
        return StoreResult::Failed;
    }
    values_.Erase(key);
    return StoreResult::Written;
}

} // namespace Tessel::Platform::Web
