/*
 * Formats integers for display by padding or splitting their decimal digits.
 */
#include "core/number_text.h"

#include <cstddef>
#include <cstdlib>

namespace Tessel::Core {

std::string TwoDigits(int value) {
    // Widened first, because the absolute value of the lowest int does not fit an int.
    std::string digits = std::to_string(std::abs(static_cast<long long>(value)));
    if (digits.size() < 2) {
        digits.insert(0, 2 - digits.size(), '0');
    }
    return value < 0 ? "-" + digits : digits;
}

std::string MinutesAndSeconds(int seconds) {
    return TwoDigits(seconds / 60 % 60) + ":" + TwoDigits(seconds % 60);
}

std::string GroupedNumber(int value) {
    const std::string digits = std::to_string(value);
    const std::size_t firstDigit = value < 0 ? 1u : 0u;
    std::string grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const std::size_t digitsLeft = digits.size() - i;
        // For 1250, three digits are left at index 1, giving "1,250". Comparing with firstDigit
        // keeps a comma from following the sign in -125.
        if (i > firstDigit && digitsLeft % 3 == 0) {
            grouped.push_back(',');
        }
        grouped.push_back(digits[i]);
    }
    return grouped;
}

} // namespace Tessel::Core
