/*
 * Checks the analytics log by writing events to a temporary folder and reading the file back as
 * lines of JSON. A fixed time function is passed in place of the real clock, so whole lines can be
 * compared. Reports are read back while the writer is still open, so each must have reached the
 * file by the time Report returns.
 */
#include "backends/file_analytics/file_analytics.h"
#include "support/temporary_directory.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Tessel::Platform::FileAnalytics {
namespace {

std::chrono::system_clock::time_point FixedTime() {
    using namespace std::chrono;
    // sys_days counts in UTC, so the result does not depend on the machine's time zone and prints
    // as 12:03:04Z.
    return sys_days{year{2024} / March / 15} + hours{12} + minutes{3} + seconds{4};
}

// Splits at line breaks only, so a raw line break inside an event would show up as an extra line.
// A missing file gives no lines.
std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(FileAnalyticsTest, EachEventIsOneLineOfJsonWithItsParametersInOrder) {
    Testing::TemporaryDirectory folder;
    FileAnalytics analytics(folder.Path(), FixedTime);
    ASSERT_TRUE(analytics.IsOpen());
    analytics.Report(
        {AnalyticsEventType::LevelComplete, "3", {{"score", "1200"}, {"moves_left", "4"}}});
    analytics.Report({AnalyticsEventType::StoreOpened, "premium", {}});

    const std::vector<std::string> lines = Lines(folder / FileAnalytics::FILE_NAME);
    ASSERT_EQ(lines.size(), 2u);
    // Compared as text because nlohmann::json sorts its keys: once parsed, moves_left would come
    // before score and the reported order would be lost.
    EXPECT_EQ(lines[0], R"({"time":"2024-03-15T12:03:04Z","event":"LevelComplete","name":"3",)"
                        R"("parameters":{"score":"1200","moves_left":"4"}})");
    const nlohmann::json second = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(second["event"], "StoreOpened");
    EXPECT_EQ(second["name"], "premium");
    EXPECT_TRUE(second["parameters"].empty());
}

TEST(FileAnalyticsTest, ALaterRunAppendsToTheSameFile) {
    Testing::TemporaryDirectory folder;
    {
        // The inner block closes the first writer before the second opens the file.
        FileAnalytics first(folder.Path(), FixedTime);
        first.Report({AnalyticsEventType::LevelStart, "1", {}});
    }
    FileAnalytics second(folder.Path(), FixedTime);
    second.Report({AnalyticsEventType::LevelQuit, "1", {}});
    const std::vector<std::string> lines = Lines(second.FilePath());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["event"], "LevelStart");
    EXPECT_EQ(nlohmann::json::parse(lines[1])["event"], "LevelQuit");
}

TEST(FileAnalyticsTest, TextThatLooksLikeJsonOrBreaksLinesStaysInsideItsField) {
    Testing::TemporaryDirectory folder;
    FileAnalytics analytics(folder.Path(), FixedTime);
    analytics.Report({AnalyticsEventType::ItemAcquired, "a\"b\nc", {{"context", "level 2\n}"}}});
    const std::vector<std::string> lines = Lines(analytics.FilePath());
    // Both line breaks must be written as escapes; a raw one would split the event and fail here,
    // before the parse.
    ASSERT_EQ(lines.size(), 1u);
    const nlohmann::json line = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(line["name"], "a\"b\nc");
    EXPECT_EQ(line["parameters"]["context"], "level 2\n}");
}

TEST(FileAnalyticsTest, AFileThatCannotBeOpenedDropsTheEvents) {
    Testing::TemporaryDirectory folder;
    // The folder does not exist, and the last check shows that neither opening nor reporting
    // creates it.
    FileAnalytics analytics(folder / "missing", FixedTime);
    EXPECT_FALSE(analytics.IsOpen());
    analytics.Report({AnalyticsEventType::LevelStart, "1", {}});
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

TEST(FileAnalyticsTest, EveryEventTypeHasItsOwnName) {
    // Listed by hand, so a new event type is covered only once it is added here.
    const AnalyticsEventType types[] = {
        AnalyticsEventType::LevelStart,       AnalyticsEventType::LevelComplete,
        AnalyticsEventType::LevelFail,        AnalyticsEventType::LevelQuit,
        AnalyticsEventType::ItemSpent,        AnalyticsEventType::ItemAcquired,
        AnalyticsEventType::StoreOpened,      AnalyticsEventType::StoreItemClick,
        AnalyticsEventType::FirstInteraction,
    };
    std::vector<std::string_view> names;
    for (AnalyticsEventType type : types) {
        const std::string_view name = EventTypeName(type);
        EXPECT_NE(name, "Unknown");
        // Looks only at the names gathered so far, so of two types sharing a name the second one
        // fails.
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << name;
        names.push_back(name);
    }
}

} // namespace
} // namespace Tessel::Platform::FileAnalytics
