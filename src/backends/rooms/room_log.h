// Where the room rules and their clients write the lines of refused requests and dropped
// deliveries. The platform's services sit below the engine's log, so they take a plain callback.
#pragma once

#include <functional>
#include <string_view>

namespace Tessel::Platform::Rooms {

// Receives one line of text per refusal; an empty callback drops the lines.
using RoomLog = std::function<void(std::string_view line)>;

} // namespace Tessel::Platform::Rooms
