// Where the desktop keeps the player's data: a database and an analytics file in the data
// directory, or only in memory for this run when that directory cannot be used.
#pragma once

#include "platform/frontend/game_client.h"

#include <filesystem>
#include <optional>
#include <string>

namespace Tessel::Desktop {

struct DesktopPlayerData {
    Platform::Frontend::PlayerData data;
    std::string warning; // why the data is kept in memory only, when it is
};

// The player's store and the analytics file in `dataDirectory`, or in the data directory the
// environment names when none is given.
DesktopPlayerData OpenPlayerData(const std::optional<std::filesystem::path>& dataDirectory);

} // namespace Tessel::Desktop
