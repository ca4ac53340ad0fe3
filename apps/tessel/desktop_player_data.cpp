#include "desktop_player_data.h"

#include "platform/file_analytics/file_analytics.h"
#include "platform/headless/memory_key_value_store.h"
#include "platform/headless/recording_analytics.h"
#include "platform/sqlite/data_directory.h"
#include "platform/sqlite/sqlite_key_value_store.h"

namespace Tessel::Desktop {

DesktopPlayerData OpenPlayerData(const std::optional<std::filesystem::path>& dataDirectory) {
    DesktopPlayerData opened;
    Platform::Frontend::PlayerData& data = opened.data;
    const Platform::Sqlite::DataDirectoryResult directory =
        Platform::Sqlite::ResolveDataDirectory(dataDirectory);
    if (directory) {
        auto database = Platform::Sqlite::SqliteKeyValueStore::Open(
            directory.directory / Platform::Sqlite::PLAYER_DATABASE_FILE_NAME);
        if (database) {
            data.store = std::move(database.store);
            data.analytics =
                std::make_unique<Platform::FileAnalytics::FileAnalytics>(directory.directory);
            return opened;
        }
        opened.warning = database.error;
    } else {
        opened.warning = directory.error;
    }
    data.store = std::make_unique<Platform::Headless::MemoryKeyValueStore>();
    data.analytics = std::make_unique<Platform::Headless::RecordingAnalytics>();
    return opened;
}

} // namespace Tessel::Desktop
