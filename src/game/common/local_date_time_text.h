// The two text forms in which the player's data keeps a local date and time: the invariant
// "MM/dd/yyyy HH:mm:ss" form of the calendar-day keys, and the decimal text of a 64-bit encoding
// that keeps the full precision of a due time.
#pragma once

#include "platform/device.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Tessel::Game::Common::LocalDateTimeText {

// Two-digit month, day, four-digit year, hours on a 24-hour clock, minutes and seconds, as in
// "03/07/2024 00:00:00"; anything below a second is dropped. Meant for years 1 to 9999.
std::string FormatInvariant(Platform::LocalDateTime time);
// The date-time of a text in exactly that form; nothing for any other text or for a date or time
// that does not exist (a 13th month, February 30th, 24 o'clock).
std::optional<Platform::LocalDateTime> ParseInvariant(std::string_view text);

// The date-time as a count of 100-nanosecond ticks since the start of 0001-01-01 on the local
// calendar. Meant for years 1 to 9999; every such date-time encodes and decodes exactly.
std::int64_t Encode(Platform::LocalDateTime time);
// The date-time of a count of ticks, truncated to whole microseconds; nothing for a count outside
// the years 1 to 9999.
std::optional<Platform::LocalDateTime> Decode(std::int64_t ticks);

// The encoding written as decimal digits, and read back. Reading accepts digits only (no sign, no
// space) and gives nothing for any other text or a count that Decode refuses.
std::string FormatEncoded(Platform::LocalDateTime time);
std::optional<Platform::LocalDateTime> ParseEncoded(std::string_view text);

} // namespace Tessel::Game::Common::LocalDateTimeText
