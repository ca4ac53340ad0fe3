// tessel-lab, the level designer's tool: validate level files, replay a level from a seed and
// let bots play levels many times.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <span>
#include <string_view>

namespace Tessel::Lab {

struct LabEnvironment {
    std::filesystem::path assetsRoot; // where "Levels/N" and "game_configuration" are found
    bool colorTerminal = false;       // standard output shows terminal colours
    bool interactiveInput = false;    // standard input is a person at a terminal
    bool progressTerminal = false;    // standard error is a terminal, which shows progress bars
};

// Runs one command line (without the program name), reading replay commands from `in` unless a
// file is named; returns the process exit code: 0 success, 1 a level did not load, 2 bad
// arguments or a malformed command.
int RunLab(std::span<const std::string_view> arguments, const LabEnvironment& environment,
           std::istream& in, std::ostream& out, std::ostream& err);

} // namespace Tessel::Lab
