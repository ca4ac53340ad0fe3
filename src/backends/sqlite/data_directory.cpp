/*
 * Finds the folder for the player's data and creates it where needed. ResolveDataDirectory reads
 * the environment and hands it to ChooseDataDirectory, which itself looks at neither environment
 * nor disk; PrepareDataDirectory then makes the missing folders. Failures come back as text in the
 * result.
 */
#include "backends/sqlite/data_directory.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace Tessel::Platform::Sqlite {

namespace {

constexpr std::string_view APPLICATION_FOLDER = "tessel";

// getenv gives null for an unset variable, and a string_view must not be built from null.
std::string_view Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

} // namespace

std::optional<std::filesystem::path>
ChooseDataDirectory(const std::optional<std::filesystem::path>& setting,
                    std::string_view xdgDataHome, std::string_view home) {
    if (setting && !setting->empty()) {
        return *setting;
    }
    // A relative XDG_DATA_HOME is invalid and must be ignored, so a game started from another
    // folder never scatters its data there.
    if (!xdgDataHome.empty() && std::filesystem::path(xdgDataHome).is_absolute()) {
        return std::filesystem::path(xdgDataHome) / APPLICATION_FOLDER;
    }
    if (!home.empty()) {
        return std::filesystem::path(home) / ".local" / "share" / APPLICATION_FOLDER;
    }
    return std::nullopt;
}

DataDirectoryResult PrepareDataDirectory(const std::filesystem::path& directory) {
    DataDirectoryResult result{directory, {}};
    std::vector<std::filesystem::path> missing;
    std::error_code error;
    // Walks up to the nearest folder that exists: for /home/a/.local/share/tessel with only
    // /home/a there, this collects tessel, share and .local, which are then made in reverse,
    // parents first. A relative path ends at its empty parent.
    for (std::filesystem::path folder = directory;
         !folder.empty() && !std::filesystem::exists(folder, error);
         folder = folder.parent_path()) {
        missing.push_back(folder);
    }
    for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
        // EEXIST is accepted because another process may have made the folder meanwhile; the check
        // after the loop finds a path that is not a folder. Folders already there keep their mode.
        if (::mkdir(folder->c_str(), 0700) != 0 && errno != EEXIST) {
            result.error = "cannot create the data directory " + folder->string() + ": " +
                           std::strerror(errno);
            return result;
        }
    }
    if (!std::filesystem::is_directory(directory, error)) {
        result.error = "the data directory " + directory.string() + " is not a folder";
    }
    return result;
}

DataDirectoryResult ResolveDataDirectory(const std::optional<std::filesystem::path>& setting) {
    const auto directory =
        ChooseDataDirectory(setting, Environment("XDG_DATA_HOME"), Environment("HOME"));
    if (!directory) {
        return {{},
                "no data directory: none is set, XDG_DATA_HOME is not an absolute path and "
                "HOME is not set"};
    }
    return PrepareDataDirectory(*directory);
}

} // namespace Tessel::Platform::Sqlite
