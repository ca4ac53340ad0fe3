/*
 * Converts local date-times to and from two texts: a fixed 19-character calendar form, and a
 * decimal count of 100-nanosecond ticks from the start of year 1. Both parsers return nothing on
 * malformed or out-of-range input, while the formatters check no range. The encoded pair goes
 * through Encode and Decode, and Decode alone applies the tick limit. No state is kept between
 * calls.
 */
#include "game/common/local_date_time_text.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>

namespace Tessel::Game::Common::LocalDateTimeText {
namespace {

using namespace std::chrono;
using Ticks = duration<std::int64_t, std::ratio<1, 10'000'000>>;

constexpr local_days YEAR_ONE = local_days{year{1} / January / 1};
constexpr local_days AFTER_YEAR_9999 = local_days{year{10000} / January / 1};
constexpr std::int64_t TICK_LIMIT = Ticks(AFTER_YEAR_9999 - YEAR_ONE).count(); // exclusive

// The number of `length` digits at `position`, or nothing if any of them is not a digit.
std::optional<int> DigitsAt(std::string_view text, std::size_t position, std::size_t length) {
    // The caller must have checked the text's length, as the index is not tested here.
    int value = 0;
    for (std::size_t i = position; i < position + length; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

std::string FormatInvariant(Platform::LocalDateTime time) {
    // Flooring, unlike truncation, also picks the right day before 1970, where the count is
    // negative, so secondOfDay stays within 0 to 86399.
    const local_days day = floor<days>(time);
    const year_month_day date{day};
    const auto secondOfDay = static_cast<int>(floor<seconds>(time - day).count());
    std::array<char, 32> text{};
    const int length = std::snprintf(
        text.data(), text.size(), "%02u/%02u/%04d %02d:%02d:%02d",
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
        static_cast<int>(date.year()), secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60);
    return std::string(text.data(), static_cast<std::size_t>(length));
}

std::optional<Platform::LocalDateTime> ParseInvariant(std::string_view text) {
    // MM/dd/yyyy HH:mm:ss
    if (text.size() != 19 || text[2] != '/' || text[5] != '/' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    const auto monthNumber = DigitsAt(text, 0, 2);
    const auto dayNumber = DigitsAt(text, 3, 2);
    const auto yearNumber = DigitsAt(text, 6, 4);
    const auto hourNumber = DigitsAt(text, 11, 2);
    const auto minuteNumber = DigitsAt(text, 14, 2);
    const auto secondNumber = DigitsAt(text, 17, 2);
    if (!monthNumber || !dayNumber || !yearNumber || !hourNumber || !minuteNumber ||
        !secondNumber) {
        return std::nullopt;
    }
    const year_month_day date{year{*yearNumber}, month{static_cast<unsigned>(*monthNumber)},
                              day{static_cast<unsigned>(*dayNumber)}};
    // This must precede the conversion to local_days, which would turn February 30th into a day in
    // March. Year 0 passes ok(), hence its own test.
    if (!date.ok() || *yearNumber < 1 || *hourNumber > 23 || *minuteNumber > 59 ||
        *secondNumber > 59) {
        return std::nullopt;
    }
    return Platform::LocalDateTime{local_days{date} + hours{*hourNumber} + minutes{*minuteNumber} +
                                   seconds{*secondNumber}};
}

std::int64_t Encode(Platform::LocalDateTime time) {
    // One second past the start of year 1 gives 10,000,000.
    return duration_cast<Ticks>(time - YEAR_ONE).count();
}

std::optional<Platform::LocalDateTime> Decode(std::int64_t ticks) {
    if (ticks < 0 || ticks >= TICK_LIMIT) {
        return std::nullopt;
    }
    // Ten ticks make a microsecond, so 19 ticks become 1 microsecond.
    return Platform::LocalDateTime{YEAR_ONE} + duration_cast<microseconds>(Ticks{ticks});
}

std::string FormatEncoded(Platform::LocalDateTime time) {
    return std::to_string(Encode(time));
}

std::optional<Platform::LocalDateTime> ParseEncoded(std::string_view text) {
    // from_chars would accept a leading minus, even "-0", which Decode would take as 0.
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return std::nullopt;
    }
    std::int64_t ticks = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, ticks);
    // A number too large for 64 bits sets error; trailing characters, as in "12a", leave stop
    // short of end.
    if (error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return Decode(ticks);
}

} // namespace Tessel::Game::Common::LocalDateTimeText
