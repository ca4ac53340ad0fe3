#include "core/number_text.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstddef>
#include <cstdio>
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

std::string ShortestText(float value) {
#if defined(__cpp_lib_to_chars)
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
#else
    // A C++ library without floating-point conversions to text (the WebAssembly toolchain's):
    // the fewest significant digits that read back as the same float.
    std::array<char, 32> buffer{};
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buffer.data(), buffer.size(), "%.*g", digits, static_cast<double>(value));
        if (std::strtof(buffer.data(), nullptr) == value) {
            break;
        }
    }
    return std::string(buffer.data());
#endif
}

std::optional<double> ReadDecimal(std::string_view text) {
    double value = 0.0;
#if defined(__cpp_lib_to_chars)
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
#else
    // Without floating-point conversions from text, the C library reads the number, held to
    // what the standard conversion takes: no spaces, signs only as a minus or in the exponent.
    const bool plain = !text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) ||
                                         text[0] == '-' || text[0] == '.');
    if (!plain || text.find_first_not_of("0123456789.eE+-") != std::string_view::npos) {
        return std::nullopt;
    }
    const std::string copy(text);
    char* end = nullptr;
    value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) {
        return std::nullopt;
    }
#endif
    return value;
}

} // namespace Tessel::Core
