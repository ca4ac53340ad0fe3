/*
 * Checks how command-line arguments, server URLs and a settings file turn into the client's
 * options and server address. ParseTesselOptions fills the options it is handed and returns a
 * problem text, or no value when it accepts the arguments. ParseServerUrl and ReadSettingsServer
 * both return a ParsedServer, whose address is set on success and whose error explains a refusal.
 * Refusals are listed in tables that a loop runs through, so a further case needs only a new row.
 */
#include "server_address.h"
#include "support/temporary_directory.h"
#include "tessel_app.h"

#include <fstream>
#include <gtest/gtest.h>
#include <vector>

namespace Tessel::Desktop {
namespace {

TEST(TesselAppTest, OptionsLayOverTheDefaults) {
    TesselOptions options;
    // Set before parsing and named by none of the arguments, so the last check shows that parsing
    // keeps what it was not told to change.
    options.assetsRoot = "assets";
    const std::vector<std::string_view> arguments{
        "--level",      "3",         "--seed",       "0",       "--size",           "360x640",
        "--script",     "moves.txt", "--screenshot", "end.png", "--measure-frames", "600",
        "--duel-level", "duel.json"};
    ASSERT_EQ(ParseTesselOptions(arguments, options), std::nullopt);
    EXPECT_EQ(options.level, 3);
    EXPECT_EQ(options.seed, 0);
    EXPECT_EQ(options.windowWidth, 360);
    EXPECT_EQ(options.windowHeight, 640);
    EXPECT_EQ(options.script, std::filesystem::path("moves.txt"));
    EXPECT_EQ(options.screenshot, std::filesystem::path("end.png"));
    EXPECT_EQ(options.measureFrames, 600);
    EXPECT_EQ(options.duelLevelFile, std::filesystem::path("duel.json"));
    EXPECT_EQ(options.assetsRoot, std::filesystem::path("assets"));
}

TEST(TesselAppTest, OptionsThatMakeNoSenseAreNamed) {
    // The texts are compared whole: rewording a message in the parser means changing its row here.
    const struct {
        std::vector<std::string_view> arguments;
        std::string problem;
    } cases[] = {
        {{"--level"}, "--level needs a whole number of 1 or more"},
        {{"--level", "0"}, "--level needs a whole number of 1 or more"},
        {{"--seed", "-3"}, "--seed needs a whole number of 0 or more"},
        {{"--seed", "7x"}, "--seed needs a whole number of 0 or more"},
        {{"--size", "400"},
         "--size needs a window size of at least 100x100 points, as WIDTHxHEIGHT"},
        {{"--size", "50x80"},
         "--size needs a window size of at least 100x100 points, as WIDTHxHEIGHT"},
        {{"--script"}, "--script needs a path"},
        {{"--duel-level"}, "--duel-level needs a path"},
        {{"--server"}, "--server needs a URL, such as https://host:8443"},
        {{"--server", "http://example.org"},
         "--server: the server \"http://example.org\" is reached without encryption; use "
         "https:// for another machine"},
        {{"--fullscreen"}, "unexpected argument --fullscreen"},
    };
    for (const auto& [arguments, problem] : cases) {
        // Fresh options for each row, so no value carries over from the row before.
        TesselOptions options;
        EXPECT_EQ(ParseTesselOptions(arguments, options), problem);
    }
}

TEST(ServerAddressTest, AServerUrlGivesTheAccountAddressAndTheRoomsUrl) {
    // Without a port, https gets 8443, while an explicit 443 is kept. The unencrypted schemes pass
    // here only with loopback hosts.
    const struct {
        std::string_view url;
        std::string rooms; // empty: refused
    } cases[] = {
        {"https://tessel.example.org", "wss://tessel.example.org:8443/rooms"},
        {"https://tessel.example.org:443/", "wss://tessel.example.org:443/rooms"},
        {"http://127.0.0.1:9000", "ws://127.0.0.1:9000/rooms"},
        {"ws://[::1]:9000", "ws://[::1]:9000/rooms"},
        {"http://192.168.1.20:8443", ""}, // a password would cross the network in the clear
        {"https://host:0", ""},
        {"https://host:8443/accounts", ""},
        {"ftp://host", ""},
        {"host:8443", ""},
        {"https://:8443", ""},
    };
    for (const auto& [url, rooms] : cases) {
        const ParsedServer parsed = ParseServerUrl(url);
        EXPECT_EQ(parsed.address ? parsed.address->RoomsUrl() : std::string(), rooms) << url;
        EXPECT_EQ(parsed.error.empty(), !rooms.empty()) << url << ": " << parsed.error;
    }
    const ServerAddress local = *ParseServerUrl("http://localhost:9000").address;
    EXPECT_EQ(local.Accounts().security, Platform::RemoteAccounts::TransportSecurity::Plain);
    EXPECT_EQ(local.Accounts().port, 9000);
}

TEST(ServerAddressTest, TheSettingsFileMayNameTheServer) {
    const Testing::TemporaryDirectory folder;
    // With no settings file there is neither an address nor an error.
    EXPECT_FALSE(ReadSettingsServer(folder.Path()).address);
    EXPECT_EQ(ReadSettingsServer(folder.Path()).error, "");
    // The temporary stream closes at the end of the statement, so the text is on file before it is
    // read.
    std::ofstream(folder / std::string(SETTINGS_FILE_NAME))
        << R"({"server": "https://duel.example.org"})";
    const ParsedServer named = ReadSettingsServer(folder.Path());
    ASSERT_TRUE(named.address) << named.error;
    EXPECT_EQ(named.address->host, "duel.example.org");
    // Reopening truncates the file, so this replaces the first text; a server that is not a string
    // is an error, unlike a missing file.
    std::ofstream(folder / std::string(SETTINGS_FILE_NAME)) << R"({"server": 7})";
    EXPECT_NE(ReadSettingsServer(folder.Path()).error, "");
}

} // namespace
} // namespace Tessel::Desktop
