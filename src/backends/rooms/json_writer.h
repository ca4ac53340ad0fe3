// Writes compact JSON text straight onto the end of a string, with no document built first. Its
// bytes are those that nlohmann-json's compact dump writes for the same values (text that is
// not UTF-8 is replaced, never thrown on), so that text written here and text written there can
// be told apart by nobody. The caller writes an object's members in the order of their names,
// as that dump orders them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Tessel::Platform::Rooms {

class JsonWriter {
public:
    explicit JsonWriter(std::string& text) : text_(text) {}

    JsonWriter& Open() { return Begin('{'); }
    JsonWriter& Close() { return End('}'); }
    JsonWriter& OpenList() { return Begin('['); }
    JsonWriter& CloseList() { return End(']'); }
    // A member's name, which is the writer's own: plain ASCII that needs no escape.
    JsonWriter& Key(std::string_view name);
    JsonWriter& Text(std::string_view value);
    JsonWriter& Integer(std::int64_t value);
    JsonWriter& Flag(bool value);
    JsonWriter& Null();
    JsonWriter& Number(double value);

private:
    // The comma before a value that follows another.
    void Separate();
    JsonWriter& Begin(char bracket);
    JsonWriter& End(char bracket);

    std::string& text_;
    bool isAfterValue_ = false;
};

} // namespace Tessel::Platform::Rooms
