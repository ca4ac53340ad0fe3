/*
 * Opens the player's databases in the data directory, or falls back to stores in memory, so the
 * caller gets a store, a protected store and analytics either way. On the fallback the directory
 * stays unset and the warning carries the reason, which is how DesktopClient knows to put its
 * accounts in a temporary folder.
 */
#include "desktop_player_data.h"

#include "backends/file_analytics/file_analytics.h"
#include "backends/headless/memory_key_value_store.h"
#include "backends/headless/memory_protected_store.h"
#include "backends/headless/recording_analytics.h"
#include "backends/sqlite/data_directory.h"
#include "backends/sqlite/sqlite_key_value_store.h"
#include "backends/sqlite/sqlite_protected_store.h"

namespace Tessel::Desktop {

DesktopPlayerData OpenPlayerData(const std::optional<std::filesystem::path>& dataDirectory) {
    DesktopPlayerData data;
    const Platform::Sqlite::DataDirectoryResult directory =
        Platform::Sqlite::ResolveDataDirectory(dataDirectory);
    if (directory) {
        auto opened = Platform::Sqlite::SqliteKeyValueStore::Open(
            directory.directory / Platform::Sqlite::PLAYER_DATABASE_FILE_NAME);
        auto sealed = Platform::Sqlite::SqliteProtectedStore::Open(
            directory.directory / Platform::Sqlite::PROTECTED_DATABASE_FILE_NAME,
            directory.directory / Platform::Sqlite::INSTALLATION_KEY_FILE_NAME);
        // Both databases must open before either is used, so the data is never half on disk and
        // half in memory. If just one opened, its store is dropped at the end of this block.
        if (opened && sealed) {
            data.store = std::move(opened.store);
            data.protectedStore = std::move(sealed.store);
            data.analytics =
                std::make_unique<Platform::FileAnalytics::FileAnalytics>(directory.directory);
            data.directory = directory.directory;
            return data;
        }
        // When both failed, the key-value store's error is the one reported.
        data.warning = opened ? sealed.error : opened.error;
    } else {
        data.warning = directory.error;
    }
    data.store = std::make_unique<Platform::Headless::MemoryKeyValueStore>();
    data.protectedStore = std::make_unique<Platform::Headless::MemoryProtectedStore>();
    data.analytics = std::make_unique<Platform::Headless::RecordingAnalytics>();
    return data;
}

} // namespace Tessel::Desktop
