// Numbers as the game's texts show them: at least two digits ("07"), a span of seconds as its
// minutes and seconds components ("01:30"), whole hours left out, and balances with their
// thousands grouped ("1,250"), and a float in the fewest digits that read back as the same float.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Tessel::Core {

// The number with at least two digits: 7 shows "07", 123 "123", -5 "-05".
std::string TwoDigits(int value);
// "mm:ss" of the minutes and seconds components of `seconds`: 90 shows "01:30", 3725 "02:05".
std::string MinutesAndSeconds(int seconds);
// The decimal number with a "," between each group of three digits and no fraction.
std::string GroupedNumber(int value);
// The shortest text that reads back as the same float: 0 shows "0", 0.25f "0.25", 0.1f "0.1".
std::string ShortestText(float value);
// The decimal number that is the whole of `text` ("0.05", "12", "1e-3"), or nothing.
std::optional<double> ReadDecimal(std::string_view text);

} // namespace Tessel::Core
