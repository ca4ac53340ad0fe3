// The desktop client's command line and its main loop: a window showing a level's scene, fed
// with real time in fixed steps and with the mouse or a touch screen, or with a script of timed
// touches that also takes screenshots and prints the board.
//   tessel [--assets DIR] [--level N|FILE] [--seed S] [--size WxH] [--script FILE]
//          [--screenshot FILE] [--measure-frames N]
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace Tessel::Desktop {

struct TesselOptions {
    std::filesystem::path assetsRoot;
    std::filesystem::path fontFile;
    bool home = true;                               // start at the home screen, not a level
    int level = 1;                                  // a level of the game's own, by number
    std::optional<std::filesystem::path> levelFile; // or a level file of a designer's
    std::optional<int> seed;                        // drawn at random when not given
    int windowWidth = 450;                          // window points
    int windowHeight = 800;                         // window points
    std::optional<std::filesystem::path> script;
    // The last frame drawn, saved as a PNG file when the client ends: by the script, after the
    // measured frames, or when the player closes the window.
    std::optional<std::filesystem::path> screenshot;
    int measureFrames = 0; // 0: no measurement
    // Where the player's data is kept; the environment's data directory when not given.
    std::optional<std::filesystem::path> dataDirectory;
};

// Reads the arguments over the defaults in `options`; the problem when they do not make sense.
std::optional<std::string> ParseTesselOptions(std::span<const std::string_view> arguments,
                                              TesselOptions& options);

// Runs the client until the window closes or the script quits; the exit code.
int RunTessel(const TesselOptions& options, std::ostream& out, std::ostream& err);

} // namespace Tessel::Desktop
