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
    static OrderedJson ToJson(int value) { return value; }
    static OrderedJson ToJson(bool value) { return value; }
    // Written in the fewest digits that read back as the same float. JSON has no number for a
    // NaN or an infinity, and the reader refuses the null that would stand in for one.
    static OrderedJson ToJson(float value);
    static OrderedJson ToJson(const std::string& value) { return value; }

    // By name; a value that is no member (a cast gone wrong) by number.
    template <NamedEnum E>
    static OrderedJson ToJson(E value) {
        const std::string_view name = EnumName(value);
        if (name.empty()) {
            return static_cast<std::int64_t>(value);
        }
        return std::string(name);
    }

    template <JsonRecord R>
    static OrderedJson ToJson(const R& record) {
        OrderedJson object = OrderedJson::object();
        JsonWriter fields(object);
        // Describe is shared with the reader and so takes its members as modifiable; the
        // writer only looks at them.
        const_cast<R&>(record).Describe(fields);
        return object;
    }

    template <class T>
    static OrderedJson ToJson(const std::vector<T>& list) {
        OrderedJson array = OrderedJson::array();
        for (const T& entry : list) {
            array.push_back(ToJson(entry));
        }
        return array;
    }

    // A family entry: "$type" first unless it is of the declared class itself.
    template <class Base>
    static OrderedJson ToJson(const std::unique_ptr<Base>& entry) {
        if (entry == nullptr) {
            return nullptr;
        }
        OrderedJson object = OrderedJson::object();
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
    static OrderedJson ToJson(const std::map<K, V>& map) {
        OrderedJson object = OrderedJson::object();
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
    explicit JsonWriter(OrderedJson& object) : object_(&object) {}

    OrderedJson* object_; // the record being written
};

} // namespace Tessel::Core
