// The analytics service of a game without an analytics provider: every event becomes one line of
// JSON appended to a file in the player's data directory, where a player or an operator can read
// it. A line holds only what the event carries and the time it was reported; nothing about the
// player or the device is added.
#pragma once

#include "platform/analytics.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

namespace Tessel::Platform::FileAnalytics {

// The type's name as a line writes it ("LevelStart").
std::string_view EventTypeName(AnalyticsEventType type);

class FileAnalytics final : public Analytics {
public:
    static constexpr std::string_view FILE_NAME = "analytics.jsonl";
    // When an event is reported; the system clock unless a test gives another.
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // Appends to FILE_NAME in `dataDirectory`, which must exist; the file is made when missing.
    explicit FileAnalytics(const std::filesystem::path& dataDirectory, Clock clock = {});

    // Whether the file could be opened; events reported while it cannot are dropped, as an
    // analytics service that cannot be reached drops them.
    bool IsOpen() const { return file_.is_open() && file_.good(); }
    const std::filesystem::path& FilePath() const { return path_; }

    // One line: {"time": "2024-03-15T12:00:00Z", "event": "...", "name": "...",
    // "parameters": {...}} with the parameters in the order given. Each line is flushed at once,
    // so a crash loses no reported event.
    void Report(const AnalyticsEvent& event) override;

private:
    std::filesystem::path path_;
    Clock clock_;
    std::ofstream file_;
};

} // namespace Tessel::Platform::FileAnalytics
