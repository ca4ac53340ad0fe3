/*
 * Writes each reported event as one JSON object on a line of its own, appended to a file that
 * stays open for the life of the object. Report builds the parameters, stamps the line with the
 * time its clock gives, then writes and flushes. A file that cannot be opened or written raises no
 * error: IsOpen turns false and Report does nothing from then on.
 */
#include "backends/file_analytics/file_analytics.h"

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <utility>

namespace Tessel::Platform::FileAnalytics {
namespace {

// Coordinated universal time to the second, as "2024-03-15T12:00:00Z".
std::string UtcText(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    // Rounding down rather than towards zero keeps the time of day from going negative, even for a
    // moment before 1970.
    const sys_days day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss<seconds> clock{floor<seconds>(time - day)};
    std::array<char, 32> text{};
    const int length = std::snprintf(
        text.data(), text.size(), "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
        static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
        static_cast<int>(clock.seconds().count()));
    return std::string(text.data(), static_cast<std::size_t>(length));
}

} // namespace

// The views refer to string literals, so they stay valid for good. A value outside the enumeration
// gives "Unknown".
std::string_view EventTypeName(AnalyticsEventType type) {
    switch (type) {
    case AnalyticsEventType::LevelStart:
        return "LevelStart";
    case AnalyticsEventType::LevelComplete:
        return "LevelComplete";
    case AnalyticsEventType::LevelFail:
        return "LevelFail";
    case AnalyticsEventType::LevelQuit:
        return "LevelQuit";
    case AnalyticsEventType::ItemSpent:
        return "ItemSpent";
    case AnalyticsEventType::ItemAcquired:
        return "ItemAcquired";
    case AnalyticsEventType::StoreOpened:
        return "StoreOpened";
    case AnalyticsEventType::StoreItemClick:
        return "StoreItemClick";
    case AnalyticsEventType::FirstInteraction:
        return "FirstInteraction";
    }
    return "Unknown";
}

FileAnalytics::FileAnalytics(const std::filesystem::path& dataDirectory, Clock clock)
    : path_(dataDirectory / FILE_NAME), clock_(std::move(clock)),
      file_(path_, std::ios::out | std::ios::app) {
    // An empty function would throw when called, so the system clock takes its place.
    if (!clock_) {
        clock_ = [] { return std::chrono::system_clock::now(); };
    }
}

void FileAnalytics::Report(const AnalyticsEvent& event) {
    if (!IsOpen()) {
        return;
    }
    // The ordered kind of object keeps insertion order. A key that comes twice keeps its first
    // place and takes the last value.
    nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
    for (const auto& [key, value] : event.parameters) {
        parameters[key] = value;
    }
    nlohmann::ordered_json line;
    line["time"] = UtcText(clock_());
    line["event"] = EventTypeName(event.type);
    line["name"] = event.name;
    line["parameters"] = std::move(parameters);
    // Text that is not valid UTF-8 is replaced rather than refused: the event still counts.
    file_ << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    file_.flush();
}

} // namespace Tessel::Platform::FileAnalytics
