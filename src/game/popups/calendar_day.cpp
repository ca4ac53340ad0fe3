/*
 * Turns a moment into the text of its day's midnight and measures the time elapsed since such a
 * text.
 */
#include "game/popups/calendar_day.h"

#include "game/common/local_date_time_text.h"

namespace Tessel::Game::Popups {

// Flooring to whole days drops the time of day: 17:45 becomes 00:00 of the same day.
std::string MidnightText(Platform::LocalDateTime now) {
    return Common::LocalDateTimeText::FormatInvariant(std::chrono::floor<std::chrono::days>(now));
}

std::optional<std::chrono::microseconds> TimeSinceDay(std::string_view dayText,
                                                      Platform::LocalDateTime now) {
    const std::optional<Platform::LocalDateTime> day =
        Common::LocalDateTimeText::ParseInvariant(dayText);
    if (!day) {
        return std::nullopt;
    }
    // Negative when the named day lies after now.
    return now - *day;
}

} // namespace Tessel::Game::Popups
