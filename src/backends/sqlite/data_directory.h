// Where the player's data lives on this machine, and the names of the files kept there.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Tessel::Platform::Sqlite {

inline constexpr std::string_view PLAYER_DATABASE_FILE_NAME = "player.db";
inline constexpr std::string_view PROTECTED_DATABASE_FILE_NAME = "protected.db";
inline constexpr std::string_view INSTALLATION_KEY_FILE_NAME = "protected.key";

// The data directory that applies: `setting` when the caller gives one; else
// `$XDG_DATA_HOME/tessel` when that variable is absolute; else `$HOME/.local/share/tessel`.
// Empty strings stand for unset variables. None applies when neither variable helps.
std::optional<std::filesystem::path>
ChooseDataDirectory(const std::optional<std::filesystem::path>& setting,
                    std::string_view xdgDataHome, std::string_view home);

struct [[nodiscard]] DataDirectoryResult {
    std::filesystem::path directory;
    std::string error; // empty when `directory` exists and is a folder

    explicit operator bool() const { return error.empty(); }
};

// Creates `directory` if missing, and each missing folder above it, readable by the player only.
DataDirectoryResult PrepareDataDirectory(const std::filesystem::path& directory);

// Chooses the data directory from `setting` and this process's environment, and prepares it.
DataDirectoryResult ResolveDataDirectory(const std::optional<std::filesystem::path>& setting = {});

} // namespace Tessel::Platform::Sqlite
