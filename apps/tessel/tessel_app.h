// The desktop client: a window showing the game from its login screen, or a level's scene, set
// up from the command line's options (tessel_options.h) and run until it ends.
#pragma once

#include "tessel_options.h"

#include <ostream>

namespace Tessel::Desktop {

// Runs the client until the window closes or the script quits; the exit code.
int RunTessel(const TesselOptions& options, std::ostream& out, std::ostream& err);

} // namespace Tessel::Desktop
