// Reads records from JSON over the values they already hold. A plain field in the file replaces
// the record's value; a list is matched entry by entry (entries beyond the record's list are
// appended, the record's entries beyond the file's list remain); a map sets the keys the file
// names. For a new record that is plain reading; for the configuration it lays the file over the
// defaults. Every problem is recorded with its place, and reading goes on to find the others.
#pragma once

#include "core/enum_traits.h"
#include "core/json_record.h"
#include "core/resource_error.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Tessel::Core {

// Parsed JSON text.
struct JsonDocument {
    Json root;
    // The text of each number that has a fraction or an exponent or does not fit 64 bits, as the
    // file wrote it, for messages: its value alone would print otherwise (1e2 as 100.0).
    std::unordered_map<const Json*, std::string> numberTexts;
};

// Far deeper than any record nests, and shallow enough that no recursive walk of a document can
// run out of stack.
inline constexpr std::size_t MAX_JSON_DEPTH = 64; // nested arrays and objects

// Parses JSON text. The text's duplicate members are recorded as problems (the parser alone
// would keep the last value without a word); text that is not JSON, or that nests arrays and
// objects deeper than `maxDepth`, is recorded with its place and gives nothing.
std::optional<JsonDocument> ParseJsonDocument(std::string_view text, ResourceProblems& problems,
                                              std::size_t maxDepth = MAX_JSON_DEPTH);

class JsonReader {
public:
    // Reads values of `document`, whose number texts it quotes in messages.
    JsonReader(ResourceProblems& problems, const JsonDocument& document)
        : problems_(problems), numberTexts_(&document.numberTexts) {}

    // Reads `value`, found at `place` ("" for the whole document), over `target`.
    void Read(const Json& value, int& target, const std::string& place);
    void Read(const Json& value, bool& target, const std::string& place);
    void Read(const Json& value, float& target, const std::string& place);
    void Read(const Json& value, std::string& target, const std::string& place);

    template <NamedEnum E>
    void Read(const Json& value, E& target, const std::string& place) {
        if (const std::optional<E> member = EnumOf<E>(value, place)) {
            target = *member;
        }
    }

    template <JsonRecord R>
    void Read(const Json& value, R& target, const std::string& place) {
        if (!value.is_object()) {
            Expected("an object", value, place);
            return;
        }
        JsonReader fields(*this, value, place);
        target.Describe(fields);
    }

    template <class T>
    void Read(const Json& value, std::vector<T>& target, const std::string& place) {
        ReadList(value, target, place, NullEntries::Forbidden);
    }

    // Either form of a map: an object keyed by member names, or an array of objects with the
    // members "Key" (a name or a number) and "Value".
    template <NamedEnum K, class V>
    void Read(const Json& value, std::map<K, V>& target, const std::string& place);

    // Within a record's Describe: reads the member `name` over `member` if the object has it.
    template <class T>
    void Field(std::string_view name, T& member) {
        if (const Json* value = Find(name)) {
            Read(*value, member, MemberPlace(place_, name));
        }
    }
    template <class T>
    void Field(std::string_view name, std::vector<T>& list, NullEntries nulls) {
        if (const Json* value = Find(name)) {
            ReadList(*value, list, MemberPlace(place_, name), nulls);
        }
    }

private:
    JsonReader(const JsonReader& parent, const Json& object, std::string place)
        : problems_(parent.problems_), numberTexts_(parent.numberTexts_), object_(&object),
          place_(std::move(place)) {}

    static std::string MemberPlace(const std::string& place, std::string_view name);
    static std::string IndexPlace(const std::string& place, std::size_t index);
    // `text` as a JSON string literal, quotes included, for messages.
    static std::string Quoted(std::string_view text);
    // The value of a JSON number without fraction or exponent, if it fits 64 bits.
    static std::optional<std::int64_t> IntegerOf(const Json& value);
    // `value` as the file wrote it, for messages.
    std::string TextOf(const Json& value) const;

    const Json* Find(std::string_view name) const;
    void Expected(std::string_view what, const Json& found, const std::string& place);
    void Problem(const std::string& place, const std::string& what) { problems_.Add(place, what); }

    template <NamedEnum E>
    std::optional<E> EnumOf(const Json& value, const std::string& place);

    template <class T>
    void ReadList(const Json& value, std::vector<T>& target, const std::string& place,
                  NullEntries nulls) {
        if (!value.is_array()) {
            Expected("an array", value, place);
            return;
        }
        if (target.size() < value.size()) {
            target.resize(value.size());
        }
        for (std::size_t index = 0; index < value.size(); ++index) {
            ReadEntry(value[index], target[index], IndexPlace(place, index), nulls);
        }
    }

    template <class T>
    void ReadEntry(const Json& value, T& target, const std::string& place, NullEntries) {
        Read(value, target, place);
    }

    // A family entry: the class named by "$type", or the declared class when it is absent. An
    // existing entry of that class is read over; one of another class is replaced.
    template <class Base>
    void ReadEntry(const Json& value, std::unique_ptr<Base>& entry, const std::string& place,
                   NullEntries nulls);

    ResourceProblems& problems_;
    const std::unordered_map<const Json*, std::string>* numberTexts_;
    const Json* object_ = nullptr; // the record being described
    std::string place_;            // of that record
};

// The class of the family named `typeName`, newly created; nothing if the family has none.
template <class Base, class... Types>
std::unique_ptr<Base> CreateJsonEntry(std::string_view typeName, JsonTypes<Types...>) {
    std::unique_ptr<Base> created;
    ((created == nullptr && Types::JSON_TYPE_NAME == typeName
          ? static_cast<void>(created = std::make_unique<Types>())
          : static_cast<void>(0)),
     ...);
    return created;
}

template <NamedEnum E>
std::optional<E> JsonReader::EnumOf(const Json& value, const std::string& place) {
    const std::string typeName(EnumTraits<E>::typeName);
    std::optional<E> member;
    if (value.is_string()) {
        member = EnumFromName<E>(value.get_ref<const std::string&>());
    } else if (!value.is_number()) {
        Expected("a " + typeName, value, place);
        return std::nullopt;
    } else if (const std::optional<std::int64_t> integer = IntegerOf(value)) {
        member = EnumFromValue<E>(*integer);
    }
    if (!member) {
        Problem(place, TextOf(value) + " is not a " + typeName);
    }
    return member;
}

template <NamedEnum K, class V>
void JsonReader::Read(const Json& value, std::map<K, V>& target, const std::string& place) {
    if (value.is_object()) {
        for (const auto& item : value.items()) {
            const std::string itemPlace = MemberPlace(place, item.key());
            if (const std::optional<K> key = EnumOf<K>(Json(item.key()), itemPlace)) {
                Read(item.value(), target[*key], itemPlace);
            }
        }
        return;
    }
    if (!value.is_array()) {
        Expected("an object or an array of \"Key\" and \"Value\" objects", value, place);
        return;
    }
    std::set<K> given;
    for (std::size_t index = 0; index < value.size(); ++index) {
        const Json& pair = value[index];
        const std::string pairPlace = IndexPlace(place, index);
        if (!pair.is_object()) {
            Expected("an object with \"Key\" and \"Value\"", pair, pairPlace);
            continue;
        }
        const auto keyMember = pair.find("Key");
        const auto valueMember = pair.find("Value");
        if (keyMember == pair.end() || valueMember == pair.end()) {
            Problem(pairPlace,
                    keyMember == pair.end() ? "\"Key\" is missing" : "\"Value\" is missing");
            continue;
        }
        const std::string keyPlace = MemberPlace(pairPlace, "Key");
        const std::optional<K> key = EnumOf<K>(*keyMember, keyPlace);
        if (!key) {
            continue;
        }
        if (!given.insert(*key).second) {
            Problem(keyPlace, std::string(EnumName(*key)) + " is given twice");
            continue;
        }
        Read(*valueMember, target[*key], MemberPlace(pairPlace, "Value"));
    }
}

template <class Base>
void JsonReader::ReadEntry(const Json& value, std::unique_ptr<Base>& entry,
                           const std::string& place, NullEntries nulls) {
    const std::string familyName(JsonFamily<Base>::name);
    if (value.is_null() && nulls == NullEntries::Allowed) {
        entry.reset();
        return;
    }
    if (!value.is_object()) {
        Expected(nulls == NullEntries::Allowed ? "an object or null" : "an object", value, place);
        return;
    }
    std::string_view typeName;
    const auto typeMember = value.find("$type");
    if (typeMember != value.end()) {
        if (!typeMember->is_string()) {
            Expected("a type name", *typeMember, MemberPlace(place, "$type"));
            return;
        }
        typeName = typeMember->template get_ref<const std::string&>();
    } else if constexpr (std::is_abstract_v<Base>) {
        Problem(place, "\"$type\" is missing, and a plain " + familyName + " cannot be created");
        return;
    } else {
        typeName = Base::JSON_TYPE_NAME;
    }
    if (entry == nullptr || entry->JsonTypeName() != typeName) {
        std::unique_ptr<Base> created =
            CreateJsonEntry<Base>(typeName, typename JsonFamily<Base>::Types{});
        if (created == nullptr) {
            Problem(MemberPlace(place, "$type"),
                    Quoted(typeName) +
                        (typeName == Base::JSON_TYPE_NAME
                             ? " is abstract: a plain " + familyName + " cannot be created"
                             : " is not a " + familyName));
            return;
        }
        entry = std::move(created);
    }
    JsonReader fields(*this, value, place);
    entry->ReadJson(fields);
}

} // namespace Tessel::Core
