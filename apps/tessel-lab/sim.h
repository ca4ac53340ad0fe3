// The simulation command: bots play levels many times, headless, through the replay's scene
// flow, on several worker processes, and the lab reports per level how often and how well they
// won. The same levels, seed, bot and runs give the same report whatever the number of workers.
#pragma once

#include "game/common/level.h"
#include "lab.h"

#include <functional>
#include <iosfwd>
#include <span>
#include <string_view>

namespace Tessel::Lab {

// Reads a level as the command line names it: a number or a file. Throws Core::ResourceError.
using LevelLoader = std::function<Game::Common::Level(std::string_view argument)>;

// `arguments` follow the word "sim"; returns the exit code: 0 done, 1 a level did not load or a
// worker failed, 2 bad arguments.
int Simulate(std::span<const std::string_view> arguments, const LabEnvironment& environment,
             const LevelLoader& loadLevel, std::ostream& out, std::ostream& err);

} // namespace Tessel::Lab
