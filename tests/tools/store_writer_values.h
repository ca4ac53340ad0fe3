// The keys and values the store writer writes for each number, shared with the test that checks
// them. The texts grow with the number and span several database pages now and then, so a
// value cut short by a crash would show.
#pragma once

#include <string>

namespace Tessel::Platform::StoreWriter {

inline std::string IntegerKey(int number) {
    return "k" + std::to_string(number);
}

inline std::string TextKey(int number) {
    return "s" + std::to_string(number);
}

inline std::string Text(int number) {
    const std::string unit = "value " + std::to_string(number) + ";";
    std::string text;
    const int repeats = 1 + (number % 7 == 0 ? 900 : number % 40);
    for (int i = 0; i < repeats; ++i) {
        text += unit;
    }
    return text;
}

} // namespace Tessel::Platform::StoreWriter
