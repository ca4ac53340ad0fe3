// tessel-lab, the level designer's tool: validate level files and replay a level from a seed.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <span>
#include <string_view>

namespace Tessel::Lab {

struct LabEnvironment {
    std::filesystem::path assetsRoot; // where "Levels/N" and "game_configuration" are found
    bool colorTerminal = false;       // standard output shows terminal colours
};

// Runs one command line (without the program name); returns the process exit code:
// 0 success, 1 a level did not load, 2 bad arguments.
int RunLab(std::span<const std::string_view> arguments, const LabEnvironment& environment,
           std::ostream& out, std::ostream& err);

} // namespace Tessel::Lab
