#include "core/json_reader.h"

#include <cmath>
#include <limits>

namespace Tessel::Core {

namespace {

std::string KindOf(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return value.get<bool>() ? "true" : "false";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::object:
        return "an object";
    default:
        return "a number";
    }
}

// Builds the document from the parser's events while keeping the place of the value being
// parsed, so that a duplicate member can be reported where it stands.
class DocumentBuilder {
public:
    explicit DocumentBuilder(ResourceProblems& problems) : problems_(problems) {}

    Json document;

    bool null() { return Value(nullptr); }
    bool boolean(bool value) { return Value(value); }
    bool number_integer(Json::number_integer_t value) { return Value(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return Value(value); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return Value(value); }
    bool string(Json::string_t& value) { return Value(value); }
    bool binary(Json::binary_t& value) { return Value(Json::binary(value)); }

    bool start_object(std::size_t) { return Open(Json::object()); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(Json::string_t& name) {
        Container& object = open_.back();
        if (!object.keys.insert(name).second) {
            problems_.Add(ChildPlace(object, name), "duplicate member");
        }
        object.key = name;
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        // The parser's text reads "[json.exception.parse_error.101] parse error at line 1,
        // column 5: ..."; its identifier means nothing to the author of the file.
        std::string_view message = error.what();
        if (const std::size_t end = message.find("] "); end != std::string_view::npos) {
            message.remove_prefix(end + 2);
        }
        problems_.Add("", "not JSON: " + std::string(message));
        return false;
    }

private:
    struct Container {
        Json* value;
        std::string place;
        std::set<std::string, std::less<>> keys; // members seen so far, for an object
        std::string key;                         // the member whose value comes next
    };

    static std::string ChildPlace(const Container& container, std::string_view key) {
        if (container.value->is_array()) {
            return container.place + "[" + std::to_string(container.value->size()) + "]";
        }
        return container.place.empty() ? std::string(key)
                                       : container.place + "." + std::string(key);
    }

    // Where the next value goes. Only the innermost open container grows, so the pointers to the
    // open containers stay valid.
    Json& Slot() {
        if (open_.empty()) {
            return document;
        }
        Container& container = open_.back();
        if (container.value->is_array()) {
            container.value->push_back(nullptr);
            return container.value->back();
        }
        return (*container.value)[container.key];
    }

    template <class T>
    bool Value(T&& value) {
        Slot() = std::forward<T>(value);
        return true;
    }

    bool Open(Json empty) {
        std::string place =
            open_.empty() ? std::string() : ChildPlace(open_.back(), open_.back().key);
        Json& slot = Slot();
        slot = std::move(empty);
        open_.push_back(Container{&slot, std::move(place), {}, {}});
        return true;
    }

    bool Close() {
        open_.pop_back();
        return true;
    }

    ResourceProblems& problems_;
    std::vector<Container> open_;
};

} // namespace

std::optional<Json> ParseJsonDocument(std::string_view text, ResourceProblems& problems) {
    DocumentBuilder builder(problems);
    if (!Json::sax_parse(text.begin(), text.end(), &builder)) {
        return std::nullopt;
    }
    return std::move(builder.document);
}

void JsonReader::Read(const Json& value, int& target, const std::string& place) {
    if (!value.is_number()) {
        Expected("an integer", value, place);
        return;
    }
    if (value.is_number_float()) {
        Problem(place, value.dump() + " is not an integer");
        return;
    }
    const std::optional<std::int64_t> integer = IntegerOf(value);
    if (!integer || *integer < std::numeric_limits<int>::min() ||
        *integer > std::numeric_limits<int>::max()) {
        Problem(place, value.dump() + " is out of range for an integer");
        return;
    }
    target = static_cast<int>(*integer);
}

void JsonReader::Read(const Json& value, bool& target, const std::string& place) {
    if (!value.is_boolean()) {
        Expected("true or false", value, place);
        return;
    }
    target = value.get<bool>();
}

void JsonReader::Read(const Json& value, float& target, const std::string& place) {
    if (!value.is_number()) {
        Expected("a number", value, place);
        return;
    }
    const auto number = static_cast<float>(value.get<double>());
    if (!std::isfinite(number)) {
        Problem(place, value.dump() + " is out of range for a number");
        return;
    }
    target = number;
}

void JsonReader::Read(const Json& value, std::string& target, const std::string& place) {
    if (!value.is_string()) {
        Expected("a string", value, place);
        return;
    }
    target = value.get<std::string>();
}

std::string JsonReader::MemberPlace(const std::string& place, std::string_view name) {
    return place.empty() ? std::string(name) : place + "." + std::string(name);
}

std::string JsonReader::IndexPlace(const std::string& place, std::size_t index) {
    return place + "[" + std::to_string(index) + "]";
}

std::string JsonReader::Quoted(std::string_view text) {
    return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<std::int64_t> JsonReader::IntegerOf(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    return std::nullopt;
}

const Json* JsonReader::Find(std::string_view name) const {
    const auto member = object_->find(name);
    return member == object_->end() ? nullptr : &*member;
}

void JsonReader::Expected(std::string_view what, const Json& found, const std::string& place) {
    Problem(place, "expected " + std::string(what) + ", found " + KindOf(found));
}

} // namespace Tessel::Core
