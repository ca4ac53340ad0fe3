// What the JSON reader and writer share: how a record describes its fields, and how a family of
// classes that a list holds through pointers to its base is named in files.
//
// A record describes its fields once, in the order in which they are written, and every visitor
// (the reader, the writer) walks that one description:
//
//     template <class V>
//     void Describe(V& v) {
//         v.Field("id", id);
//         v.Field("tiles", tiles, Core::NullEntries::Allowed);
//     }
//
// A subclass's Describe calls its base's first.
#pragma once

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace Tessel::Core {

// A document as read: members are found by name, so they may come in any order.
using Json = nlohmann::json;
// A document as written: members keep the order in which they were added.
using OrderedJson = nlohmann::ordered_json;

class JsonReader;
class JsonWriter;

template <class T>
concept JsonRecord = requires(T& record, JsonReader& reader, JsonWriter& writer) {
    record.Describe(reader);
    record.Describe(writer);
};

// Whether a list of pointers may hold JSON null entries, which stand for empty pointers.
enum class NullEntries {
    Forbidden, // a null entry is an error
    Allowed,   // a null entry is read as an empty pointer, and an empty pointer written as null
};

// The base of every class whose objects a list holds through a pointer to a base class. Files
// name the class of such an entry by its full type name in the member "$type". An abstract base
// of a family declares its own full name too, as JSON_TYPE_NAME, so that a file naming it can be
// told that it cannot be created.
class JsonPolymorphic {
public:
    virtual ~JsonPolymorphic() = default;

    virtual std::string_view JsonTypeName() const = 0;
    virtual void ReadJson(JsonReader& reader) = 0;
    virtual void WriteJson(JsonWriter& writer) const = 0;
    // Whether `other` is of this very class and has equal fields.
    virtual bool Equals(const JsonPolymorphic& other) const = 0;

    bool operator==(const JsonPolymorphic&) const = default;
};

// Lists the classes of the family under one base, so that the reader can create an entry from
// its "$type". Specialised for every base that a list holds pointers to:
//   template <> struct JsonFamily<LevelTile> {
//       static constexpr std::string_view name = "LevelTile";   // for messages
//       using Types = JsonTypes<LevelTile, CandyTile, HoleTile>; // every class that can be created
//   };
template <class Base>
struct JsonFamily;

template <class... Types>
struct JsonTypes {};

// Gives a class of a family its type name, its hooks that forward to its Describe, and its
// field-wise equality. Expands to public members; the writer's visit does not change the record.
#define TESSEL_JSON_POLYMORPHIC(Class, FullTypeName)                                               \
public:                                                                                            \
    static constexpr std::string_view JSON_TYPE_NAME = FullTypeName;                               \
    std::string_view JsonTypeName() const override {                                               \
        return JSON_TYPE_NAME;                                                                     \
    }                                                                                              \
    void ReadJson(::Tessel::Core::JsonReader& reader) override {                                   \
        Describe(reader);                                                                          \
    }                                                                                              \
    void WriteJson(::Tessel::Core::JsonWriter& writer) const override {                            \
        const_cast<Class&>(*this).Describe(writer);                                                \
    }                                                                                              \
    bool Equals(const ::Tessel::Core::JsonPolymorphic& other) const override {                     \
        return typeid(other) == typeid(*this) && *this == static_cast<const Class&>(other);        \
    }                                                                                              \
    bool operator==(const Class&) const = default

// Deep equality of two lists of family entries: each pair either both empty or of one class with
// equal fields.
template <class Base>
bool SameEntries(const std::vector<std::unique_ptr<Base>>& first,
                 const std::vector<std::unique_ptr<Base>>& second) {
    return std::equal(first.begin(), first.end(), second.begin(), second.end(),
                      [](const std::unique_ptr<Base>& a, const std::unique_ptr<Base>& b) {
                          return a == nullptr || b == nullptr ? a == b : a->Equals(*b);
                      });
}

// A list of family entries whose equality is SameEntries, so that a record holding one can
// default its own.
template <class Base>
class FamilyList : public std::vector<std::unique_ptr<Base>> {
public:
    using std::vector<std::unique_ptr<Base>>::vector;

    bool operator==(const FamilyList& other) const { return SameEntries(*this, other); }
};

} // namespace Tessel::Core
