#include "game/popups/grouped_number.h"

#include <cstddef>

namespace Tessel::Game::Popups {

std::string GroupedNumber(int value) {
    const std::string digits = std::to_string(value);
    const std::size_t firstDigit = value < 0 ? 1u : 0u;
    std::string grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const std::size_t digitsLeft = digits.size() - i;
        if (i > firstDigit && digitsLeft % 3 == 0) {
            grouped.push_back(',');
        }
        grouped.push_back(digits[i]);
    }
    return grouped;
}

} // namespace Tessel::Game::Popups
