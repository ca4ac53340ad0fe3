/*
 * Appends JSON tokens to the caller's string and keeps one piece of state, isAfterValue_, to place
 * the commas. Separate() runs before each key, value and opening bracket; values and closing
 * brackets set the flag, keys and opening brackets clear it. Nothing checks nesting, so the caller
 * must pair brackets and put a key before each member's value.
 */
#include "backends/rooms/json_writer.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace Tessel::Platform::Rooms {

namespace {

// The two-character escapes; other control characters are written as \u00xx.
char ShortEscape(unsigned char c) {
    switch (c) {
    case '"':
        return '"';
    case '\\':
        return '\\';
    case '\b':
        return 'b';
    case '\t':
        return 't';
    case '\n':
        return 'n';
    case '\f':
        return 'f';
    case '\r':
        return 'r';
    default:
        return 0;
    }
}

bool NeedsEscape(unsigned char c) {
    return c < 0x20 || c == '"' || c == '\\';
}

} // namespace

void JsonWriter::Separate() {
    // Open, Key a, Integer 1, Key b gives {"a":1,"b": with a comma only before the second key.
    if (isAfterValue_) {
        text_ += ',';
    }
}

JsonWriter& JsonWriter::Begin(char bracket) {
    Separate();
    text_ += bracket;
    isAfterValue_ = false;
    return *this;
}

JsonWriter& JsonWriter::End(char bracket) {
    // No separator is written here, so an empty object comes out as {} and no comma trails the
    // last member.
    text_ += bracket;
    isAfterValue_ = true;
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view name) {
    Separate();
    text_ += '"';
    text_ += name;
    text_ += "\":";
    isAfterValue_ = false;
    return *this;
}

JsonWriter& JsonWriter::Text(std::string_view value) {
    Separate();
    isAfterValue_ = true;
    for (const char c : value) {
        // The cast matters where char is signed: there a byte such as 0xC3 is negative and would
        // fail the comparison. The scan ends before the opening quote is written, as the library
        // writes its own quotes.
        if (static_cast<unsigned char>(c) >= 0x80) {
            // Beyond ASCII, where invalid sequences are replaced, the library writes it itself.
            text_ += nlohmann::json(std::string(value))
                         .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            return *this;
        }
    }
    text_ += '"';
    std::size_t plainFrom = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        if (!NeedsEscape(c)) {
            continue;
        }
        // Plain characters are copied in runs: for a, newline, b, the "a" is appended at i = 1,
        // then \n, and the "b" after the loop.
        text_.append(value.substr(plainFrom, i - plainFrom));
        plainFrom = i + 1;
        if (const char escape = ShortEscape(c)) {
            text_ += '\\';
            text_ += escape;
        } else {
            constexpr char HEX[] = "0123456789abcdef";
            text_ += "\\u00";
            text_ += HEX[c >> 4];
            text_ += HEX[c & 0xF];
        }
    }
    text_.append(value.substr(plainFrom));
    text_ += '"';
    return *this;
}

JsonWriter& JsonWriter::Integer(std::int64_t value) {
    Separate();
    isAfterValue_ = true;
    // The longest value, the smallest 64-bit integer, takes 20 characters with its sign, so
    // to_chars cannot run out of room.
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    text_.append(digits, written.ptr);
    return *this;
}

JsonWriter& JsonWriter::Flag(bool value) {
    Separate();
    isAfterValue_ = true;
    text_ += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Null() {
    Separate();
    isAfterValue_ = true;
    text_ += "null";
    return *this;
}

JsonWriter& JsonWriter::Number(double value) {
    Separate();
    isAfterValue_ = true;
    // Positions are rare; the library's shortest form of a double is kept as it writes it.
    text_ += nlohmann::json(value).dump();
    return *this;
}

} // namespace Tessel::Platform::Rooms
