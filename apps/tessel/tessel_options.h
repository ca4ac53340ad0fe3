// The desktop client's command line: where its assets and the player's data are, what it
// starts with, its window, and the script, screenshot and measurement a run may be asked for.
//   tessel [--assets DIR] [--level N|FILE] [--seed S] [--size WxH] [--script FILE]
//          [--screenshot FILE] [--measure-frames N] [--data-dir DIR] [--server URL]
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Tessel::Desktop {

struct TesselOptions {
    std::filesystem::path assetsRoot;
    std::filesystem::path fontFile;
    bool home = true;                               // start at the login screen, not a level
    int level = 1;                                  // a level of the game's own, by number
    std::optional<std::filesystem::path> levelFile; // or a level file of a designer's
    std::optional<int> seed;                        // drawn at random when not given
    // The level file and the seed this client hands out as a duel's master, in place of the
    // game's duel level and a seed drawn at random; the client still starts at the login.
    std::optional<std::filesystem::path> duelLevelFile;
    int windowWidth = 450;  // window points
    int windowHeight = 800; // window points
    std::optional<std::filesystem::path> script;
    // The last frame drawn, saved as a PNG file when the client ends: by the script, after the
    // measured frames, or when the player closes the window.
    std::optional<std::filesystem::path> screenshot;
    int measureFrames = 0; // 0: no measurement
    // Where the player's data is kept; the environment's data directory when not given.
    std::optional<std::filesystem::path> dataDirectory;
    // The server of the accounts and the rooms; none: the settings file's, or none at all.
    std::optional<std::string> server;
};

// Reads the arguments over the defaults in `options`; the problem when they do not make sense.
std::optional<std::string> ParseTesselOptions(std::span<const std::string_view> arguments,
                                              TesselOptions& options);

} // namespace Tessel::Desktop
