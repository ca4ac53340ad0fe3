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

// Builds the document from the parser's events. A place is needed only for a problem, so it is
// put together from the open containers only then; each container keeps just the member whose
// value comes next (an array's next index is its size).
class DocumentBuilder {
public:
    DocumentBuilder(ResourceProblems& problems, std::size_t maxDepth)
        : problems_(problems), maxDepth_(maxDepth) {}

    JsonDocument document;

    bool null() { return Value(nullptr); }
    bool boolean(bool value) { return Value(value); }
    bool number_integer(Json::number_integer_t value) { return Value(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return Value(value); }
    bool number_float(Json::number_float_t value, const Json::string_t& text) {
        Json& slot = Slot();
        slot = value;
        if (!open_.empty()) {
            Container& container = open_.back();
            if (container.value->is_array()) {
                container.numberTexts.emplace_back(container.value->size() - 1, text);
            } else {
                document.numberTexts[&slot] = text;
            }
        }
        return true;
    }
    bool string(Json::string_t& value) { return Value(value); }
    bool binary(Json::binary_t& value) { return Value(Json::binary(value)); }

    bool start_object(std::size_t) { return Open(Json::object()); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(Json::string_t& name) {
        Container& object = open_.back();
        object.key = name;
        if (object.value->contains(name)) {
            // Past the kept problems only the count matters, and the place can be long.
            problems_.Add(problems_.IsFull() ? std::string() : NextPlace(), "duplicate member");
        }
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
        std::string key; // for an object: the member whose value comes next
        // For an array: the texts of its numbers by index, entered into the document's once the
        // array is complete, since its entries move while it grows.
        std::vector<std::pair<std::size_t, std::string>> numberTexts;
    };

    // The place of the value that comes next.
    std::string NextPlace() const {
        std::string place;
        for (const Container& container : open_) {
            if (container.value->is_array()) {
                // The entries of the outer arrays that hold the inner containers are in place.
                const std::size_t index =
                    container.value->size() - (&container == &open_.back() ? 0 : 1);
                place += "[" + std::to_string(index) + "]";
            } else {
                place += place.empty() ? container.key : "." + container.key;
            }
        }
        return place;
    }

    // Where the next value goes. Only the innermost open container grows, so the pointers to the
    // open containers stay valid.
    Json& Slot() {
        if (open_.empty()) {
            return document.root;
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

    // Stops the parse beyond the deepest nesting allowed, before the document holds it.
    bool Open(Json empty) {
        if (open_.size() == maxDepth_) {
            problems_.Add(NextPlace(),
                          "nested too deeply (more than " + std::to_string(maxDepth_) + " levels)");
            return false;
        }
        Json& slot = Slot();
        slot = std::move(empty);
        open_.push_back(Container{&slot, {}, {}});
        return true;
    }

    bool Close() {
        Container& container = open_.back();
        for (auto& [index, text] : container.numberTexts) {
            document.numberTexts[&(*container.value)[index]] = std::move(text);
        }
        open_.pop_back();
        return true;
    }

    ResourceProblems& problems_;
    std::size_t maxDepth_;
    std::vector<Container> open_;
};

} // namespace

std::optional<JsonDocument> ParseJsonDocument(std::string_view text, ResourceProblems& problems,
                                              std::size_t maxDepth) {
    DocumentBuilder builder(problems, maxDepth);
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
        // An integer too long for 64 bits arrives as a float too; only its text tells it apart.
        const std::string text = TextOf(value);
        Problem(place, text + (text.find_first_of(".eE") == std::string::npos
                                   ? " is out of range for an integer"
                                   : " is not a whole number written without a fraction or "
                                     "exponent"));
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
    // Halfway between the largest float and the next power of two: every double below it in
    // magnitude rounds to a finite float, so the largest float written as text reads back.
    constexpr double FLOAT_LIMIT = 0x1.ffffffp127;
    const auto number = value.get<double>();
    if (std::fabs(number) >= FLOAT_LIMIT) {
        Problem(place, value.dump() + " is out of range for a number");
        return;
    }
    target = static_cast<float>(number);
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

std::string JsonReader::TextOf(const Json& value) const {
    if (value.is_number_float()) {
        if (const auto text = numberTexts_->find(&value); text != numberTexts_->end()) {
            return text->second;
        }
    }
    return value.dump();
}

const Json* JsonReader::Find(std::string_view name) const {
    const auto member = object_->find(name);
    return member == object_->end() ? nullptr : &*member;
}

void JsonReader::Expected(std::string_view what, const Json& found, const std::string& place) {
    Problem(place, "expected " + std::string(what) + ", found " + KindOf(found));
}

} // namespace Tessel::Core
