// The values of a key-value store held in memory: each key holds one integer or one string, and
// a read of the other type, or of an absent key, gives the caller's fallback. The stores keep
// their values in one of these, the embedded one as the mirror of what it has committed.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace Tessel::Platform {

class StoredValues {
public:
    int GetInt(std::string_view key, int fallback) const {
        const auto found = values_.find(key);
        const int* value = found == values_.end() ? nullptr : std::get_if<int>(&found->second);
        return value ? *value : fallback;
    }
    std::string GetString(std::string_view key, std::string_view fallback) const {
        const auto found = values_.find(key);
        const std::string* value =
            found == values_.end() ? nullptr : std::get_if<std::string>(&found->second);
        return value ? *value : std::string(fallback);
    }
    bool Has(std::string_view key) const { return values_.find(key) != values_.end(); }

    void Set(std::string_view key, int value) { values_.insert_or_assign(std::string(key), value); }
    void Set(std::string_view key, std::string_view value) {
        values_.insert_or_assign(std::string(key), std::string(value));
    }
    void Erase(std::string_view key) {
        if (const auto found = values_.find(key); found != values_.end()) {
            values_.erase(found);
        }
    }
    void Clear() { values_.clear(); }

private:
    std::map<std::string, std::variant<int, std::string>, std::less<>> values_;
};

} // namespace Tessel::Platform
