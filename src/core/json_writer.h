// Writes records as JSON: every field, defaults included, in the order of the record's
// description, and nothing else but "$type" where a family entry is of a subclass.
#pragma once

#include "core/enum_traits.h"
#include "core/json_record.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Tessel::Core {

class JsonWriter {
public:
    static Json ToJson(int value) { return value; }
    static Json ToJson(bool value) { return value; }
    // Written in the fewest digits that read back as the same float.
    static Json ToJson(float value);
    static Json ToJson(const std::string& value) { return value; }

    // By name; a value that is no member (a cast gone wrong) by number.
    template <NamedEnum E>
    static Json ToJson(E value) {
        const std::string_view name = EnumName(value);
        if (name.empty()) {
            return static_cast<std::int64_t>(value);
        }
        return std::string(name);
    }

    template <JsonRecord R>
    static Json ToJson(const R& record) {
        Json object = Json::object();
        JsonWriter fields(object);
        // Describe is shared with the reader and so takes its members as modifiable; the
        // writer only looks at them.
        const_cast<R&>(record).Describe(fields);
        return object;
    }

    template <class T>
    static Json ToJson(const std::vector<T>& list) {
        Json array = Json::array();
        for (const T& entry : list) {
            array.push_back(ToJson(entry));
        }
        return array;
    }

    // A family entry: "$type" first unless it is of the declared class itself.
    template <class Base>
    static Json ToJson(const std::unique_ptr<Base>& entry) {
        if (entry == nullptr) {
            return nullptr;
        }
        Json object = Json::object();
        const Base& record = *entry;
        if (typeid(record) != typeid(Base)) {
            object["$type"] = std::string(record.JsonTypeName());
        }
        JsonWriter fields(object);
        record.WriteJson(fields);
        return object;
    }

    // An object keyed by the members' names, in key order.
    template <NamedEnum K, class V>
    static Json ToJson(const std::map<K, V>& map) {
        Json object = Json::object();
        for (const auto& [key, value] : map) {
            std::string name(EnumName(key));
            if (name.empty()) {
                name = std::to_string(static_cast<std::int64_t>(key));
            }
            object[name] = ToJson(value);
        }
        return object;
    }

    // Within a record's Describe.
    template <class T>
    void Field(std::string_view name, const T& member) {
        (*object_)[std::string(name)] = ToJson(member);
    }
    template <class T>
    void Field(std::string_view name, const std::vector<T>& list, NullEntries) {
        Field(name, list);
    }

private:
    explicit JsonWriter(Json& object) : object_(&object) {}

    Json* object_; // the record being written
};

} // namespace Tessel::Core
