// The calendar days that the daily bonus and the spin wheel remember: the day at midnight, kept
// in the invariant date-time text, and how long ago that midnight was.
#pragma once

#include "platform/device.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace Tessel::Game::Popups {

// Midnight of the calendar day of `now`, as the invariant date-time text.
std::string MidnightText(Platform::LocalDateTime now);
// The time from the day a text of that form names to `now`; nothing when the text does not read.
std::optional<std::chrono::microseconds> TimeSinceDay(std::string_view dayText,
                                                      Platform::LocalDateTime now);

} // namespace Tessel::Game::Popups
