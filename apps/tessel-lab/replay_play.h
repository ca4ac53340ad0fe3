// Plays a replay or a duel: sets the level up in a play session, then runs the commands one a
// line and prints the board after set-up and after each of them.
#pragma once

#include "game/common/level.h"
#include "lab.h"
#include "replay_options.h"

#include <functional>
#include <istream>
#include <ostream>

namespace Tessel::Lab {

// `loadLevel` reads the level (it may throw the resource error, which is reported); `prompt`
// shows a prompt before each command and lets a person type a malformed one again. Returns the
// exit code: 0 done, 1 the level did not load or start or the network failed, 2 a malformed
// command in a file.
int PlayReplay(const ReplayOptions& options, const std::function<Game::Common::Level()>& loadLevel,
               const LabEnvironment& environment, bool prompt, std::istream& commands,
               std::ostream& out, std::ostream& err);

} // namespace Tessel::Lab
