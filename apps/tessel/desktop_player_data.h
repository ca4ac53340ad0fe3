// Where the desktop keeps the player's data: databases and an analytics file in the data
// directory, or only in memory for this run when that directory cannot be used.
#pragma once

#include "platform/analytics.h"
#include "platform/key_value_store.h"
#include "platform/protected_store.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace Tessel::Desktop {

struct DesktopPlayerData {
    std::unique_ptr<Platform::KeyValueStore> store;
    std::unique_ptr<Platform::ProtectedStore> protectedStore; // the remembered login
    std::unique_ptr<Platform::Analytics> analytics;
    // The data folder, where the embedded accounts and the settings file are; none when the
    // data is kept in memory only.
    std::optional<std::filesystem::path> directory;
    std::string warning; // why the data is kept in memory only, when it is
};

// The player's stores and the analytics file in `dataDirectory`, or in the data directory the
// environment names when none is given.
DesktopPlayerData OpenPlayerData(const std::optional<std::filesystem::path>& dataDirectory);

} // namespace Tessel::Desktop
