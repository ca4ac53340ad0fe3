/*
 * Checks how the folder for player data is chosen and then made ready on disk. The choice is
 * tested as a table of plain values, so no environment variable is read or changed; the
 * preparation runs inside temporary folders.
 */
#include "backends/sqlite/data_directory.h"
#include "support/temporary_directory.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace Tessel::Platform::Sqlite {
namespace {

TEST(DataDirectoryTest, TheSettingOverridesThenAnAbsoluteXdgDataHomeThenHome) {
    struct Case {
        const char* description;
        std::optional<std::filesystem::path> setting;
        std::string_view xdgDataHome;
        std::string_view home;
        std::optional<std::filesystem::path> expected;
    };
    // The setting is taken as it stands, while the fallbacks get a folder of their own appended:
    // "/xdg/data" becomes "/xdg/data/tessel". An empty setting counts as none, and an empty or
    // relative XDG path falls through to the home folder.
    const std::vector<Case> cases{
        {"setting first", "/games/tessel-data", "/xdg", "/home/ada", "/games/tessel-data"},
        {"absolute xdg", std::nullopt, "/xdg/data", "/home/ada", "/xdg/data/tessel"},
        {"empty setting", std::filesystem::path(), "/xdg", "/home/ada", "/xdg/tessel"},
        {"relative xdg", std::nullopt, "xdg/data", "/home/ada", "/home/ada/.local/share/tessel"},
        {"empty xdg", std::nullopt, "", "/home/ada", "/home/ada/.local/share/tessel"},
        {"nothing set", std::nullopt, "", "", std::nullopt},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(ChooseDataDirectory(test.setting, test.xdgDataHome, test.home), test.expected)
            << test.description;
    }
}

TEST(DataDirectoryTest, MissingFoldersAreCreatedReadableByThePlayerOnly) {
    Testing::TemporaryDirectory root;
    const std::filesystem::path directory = root / "share" / "tessel";
    const DataDirectoryResult result = PrepareDataDirectory(directory);
    ASSERT_TRUE(result) << result.error;
    for (const auto& folder : {root / "share", directory}) {
        struct stat status {};
        ASSERT_EQ(::stat(folder.c_str(), &status), 0);
        EXPECT_TRUE(S_ISDIR(status.st_mode));
        // The mask drops the file type bits and keeps the permissions. The folder in between is
        // checked as well as the last one, since both had to be created.
        EXPECT_EQ(status.st_mode & 0777, 0700u) << folder;
    }
    EXPECT_TRUE(PrepareDataDirectory(directory)) << "an existing folder is fine";
}

TEST(DataDirectoryTest, AFileInThePlaceOfTheFolderIsReported) {
    Testing::TemporaryDirectory root;
    std::ofstream(root / "tessel") << "not a folder";
    const DataDirectoryResult result = PrepareDataDirectory(root / "tessel");
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find((root / "tessel").string()), std::string::npos);
}

} // namespace
} // namespace Tessel::Platform::Sqlite
