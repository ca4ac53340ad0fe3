#include "server_settings.h"
#include "support/temporary_directory.h"

#include <fstream>
#include <gtest/gtest.h>

namespace Tessel::Server {
namespace {

TEST(ServerSettingsTest, FlagsWinOverTheSettingsFileWhateverTheirOrder) {
    Tessel::Testing::TemporaryDirectory directory;
    const std::string file = (directory / "server.json").string();
    std::ofstream(file)
        << R"({"listen":"0.0.0.0","port":9000,"certificate":"cert.pem",)"
           R"("key":"key.pem","dataDirectory":"accounts","titleId":"t1","web":"site"})";

    const ParsedSettings parsed = ParseServerSettings(
        {"--port", "9443", "--settings", file, "--title-id", "t2", "--web", "built/web"});
    ASSERT_TRUE(parsed.settings) << parsed.error;
    const ServerSettings& settings = *parsed.settings;
    EXPECT_EQ(settings.server.listenAddress, "0.0.0.0");
    EXPECT_EQ(settings.server.port, 9443);
    EXPECT_EQ(settings.server.certificateFile, "cert.pem");
    EXPECT_EQ(settings.server.keyFile, "key.pem");
    EXPECT_EQ(settings.dataDirectory, std::filesystem::path("accounts"));
    EXPECT_EQ(settings.titleId, "t2");
    EXPECT_EQ(settings.server.webFolder, std::filesystem::path("built/web"));
}

TEST(ServerSettingsTest, TheRoomServiceLimitsComeFromTheFileAndTheFlags) {
    Tessel::Testing::TemporaryDirectory directory;
    const std::string file = (directory / "rooms.json").string();
    std::ofstream(file) << R"({"roomFrameLimit":4096,"roomFramesPerSecond":"30","rooms":7,)"
                           R"("roomQueueLimit":65536})";
    const ParsedSettings parsed =
        ParseServerSettings({"--settings", file, "--room-connections", "99", "--room-idle-timeout",
                             "12", "--rooms", "8"});
    ASSERT_TRUE(parsed.settings) << parsed.error;
    const RoomServiceSettings& rooms = parsed.settings->rooms;
    EXPECT_EQ(rooms.frameLimit, 4096u);
    EXPECT_EQ(rooms.framesPerSecond, 30);
    EXPECT_EQ(rooms.mostConnections, 99u);
    EXPECT_EQ(rooms.mostRooms, 8u);
    EXPECT_EQ(rooms.idleTimeout, std::chrono::seconds(12));
    EXPECT_EQ(rooms.queueLimit, 65536u);

    for (const char* bad : {"0", "-1", "many", "1e3"}) {
        const ParsedSettings refused = ParseServerSettings({"--rooms", bad});
        EXPECT_FALSE(refused.settings) << bad;
        EXPECT_NE(refused.error.find("rooms"), std::string::npos) << refused.error;
    }
}

TEST(ServerSettingsTest, TheSharedRoomDirectoryComesFromTheFileAndTheFlags) {
    Tessel::Testing::TemporaryDirectory directory;
    const std::string file = (directory / "shared.json").string();
    std::ofstream(file) << R"({"redis":"redis://:pw@10.0.0.5:7000/2","redisEntryLifetime":4})";
    const ParsedSettings parsed =
        ParseServerSettings({"--settings", file, "--public-url", "wss://a.example.org/rooms"});
    ASSERT_TRUE(parsed.settings) << parsed.error;
    ASSERT_TRUE(parsed.settings->redis);
    EXPECT_EQ(parsed.settings->redis->Shown(), "redis://:***@10.0.0.5:7000/2");
    EXPECT_EQ(parsed.settings->redis->password, "pw");
    EXPECT_EQ(parsed.settings->publicUrl, "wss://a.example.org/rooms");
    EXPECT_EQ(parsed.settings->redisEntryLifetime, std::chrono::seconds(4));
    EXPECT_FALSE(ParseServerSettings({}).settings->redis);

    // A refusal of the Redis address says why without quoting it: it may hold a password.
    for (const std::vector<std::string_view>& arguments :
         std::vector<std::vector<std::string_view>>{{"--redis", "rediss://:hunter2@h"},
                                                    {"--redis", "redis://:hunter2@h:0"},
                                                    {"--public-url", "http://a/rooms"},
                                                    {"--redis-entry-lifetime", "0"}}) {
        const ParsedSettings refused = ParseServerSettings(arguments);
        EXPECT_FALSE(refused.settings) << arguments.back();
        EXPECT_FALSE(refused.error.empty()) << arguments.back();
        EXPECT_EQ(refused.error.find("hunter2"), std::string::npos) << refused.error;
    }
}

TEST(ServerSettingsTest, TheCapsAndTheWorkersComeFromTheFileAndTheFlags) {
    Tessel::Testing::TemporaryDirectory directory;
    const std::string file = (directory / "caps.json").string();
    std::ofstream(file) << R"({"creationsPerClient":5,"sessionsPerClient":50,"connections":900})";
    const ParsedSettings parsed =
        ParseServerSettings({"--settings", file, "--sessions-per-account", "7",
                             "--password-workers", "3", "--password-queue", "12"});
    ASSERT_TRUE(parsed.settings) << parsed.error;
    EXPECT_EQ(parsed.settings->accounts.mostCreationsPerClient, 5);
    EXPECT_EQ(parsed.settings->accounts.mostSessionsPerClient, 50);
    EXPECT_EQ(parsed.settings->accounts.mostSessionsPerAccount, 7);
    EXPECT_EQ(parsed.settings->server.mostConnections, 900u);
    EXPECT_EQ(parsed.settings->server.passwordWorkers, 3u);
    EXPECT_EQ(parsed.settings->server.passwordQueueLimit, 12u);
    for (const char* bad : {"0", "5000000", "x"}) {
        EXPECT_FALSE(ParseServerSettings({"--password-workers", bad}).settings) << bad;
    }
}

TEST(ServerSettingsTest, WithoutFlagsTheServerListensOnTheLoopbackInTheDataFolder) {
    const ParsedSettings parsed = ParseServerSettings({});
    ASSERT_TRUE(parsed.settings) << parsed.error;
    EXPECT_EQ(parsed.settings->server.listenAddress, "127.0.0.1");
    EXPECT_TRUE(parsed.settings->server.certificateFile.empty());
    // Left unset when nobody names a folder, rather than filled with a default path.
    EXPECT_FALSE(parsed.settings->dataDirectory);
}

TEST(ServerSettingsTest, TheDatabaseIsAPostgresUrlThatARefusalNeverRepeats) {
    EXPECT_FALSE(ParseServerSettings({}).settings->databaseUrl) << "SQLite by default";
    for (const char* url : {"postgresql://tessel:s3cret@db.example.org:5432/accounts",
                            "postgres://tessel@127.0.0.1/accounts"}) {
        const ParsedSettings parsed = ParseServerSettings({"--database", url});
        ASSERT_TRUE(parsed.settings) << parsed.error;
        EXPECT_EQ(parsed.settings->databaseUrl, url);
    }
    const ParsedSettings refused = ParseServerSettings({"--database", "mysql://u:s3cret@host/db"});
    EXPECT_FALSE(refused.settings);
    EXPECT_NE(refused.error.find("postgresql://"), std::string::npos) << refused.error;
    EXPECT_EQ(refused.error.find("s3cret"), std::string::npos) << refused.error;
}

TEST(ServerSettingsTest, UnusableArgumentsAreRefusedWithAReason) {
    Tessel::Testing::TemporaryDirectory directory;
    const std::string badFile = (directory / "bad.json").string();
    const std::string missingFile = (directory / "missing.json").string();
    std::ofstream(badFile) << R"({"listen":"127.0.0.1","colour":"blue"})";
    // 70000 is above the highest port, 65535, and "8x" only begins as a number. The bad file is
    // valid JSON with a usable address, so its unknown key is what gets it refused.
    const std::vector<std::vector<std::string_view>> cases = {
        {"--port", "70000"},         {"--port", "8x"},        {"--port"}, {"--verbose"},
        {"--settings", missingFile}, {"--settings", badFile},
    };
    for (const auto& arguments : cases) {
        const ParsedSettings parsed = ParseServerSettings(arguments);
        EXPECT_FALSE(parsed.settings) << arguments.front();
        EXPECT_FALSE(parsed.error.empty()) << arguments.front();
    }
}

} // namespace
} // namespace Tessel::Server
