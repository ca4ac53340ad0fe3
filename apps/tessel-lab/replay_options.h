// The options of the lab's replay and duel commands, read from the command line.
#pragma once

#include "play_session.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Tessel::Lab {

enum class SnapshotFormat {
    Text, // the grid for people
    Json, // one snapshot a line
};

// Where a duel is played.
enum class RoomService {
    InProcess, // replay: an in-process room service
    Network,   // duel: a room service on the network
};

struct ReplayOptions {
    RoomService service = RoomService::InProcess;
    std::string_view level;                // a level file or number
    std::optional<std::string_view> moves; // the commands' file; standard input without it
    int seed = 0;
    bool duel = false; // two clients share the board
    SnapshotFormat format = SnapshotFormat::Text;
    PlaySession::NetworkPlaces places; // the room service and room of a duel over the network
};

// Reads the arguments after the command's name into `options`; returns what is wrong with them,
// or nothing. An option may be given once.
std::optional<std::string> ReadReplayOptions(std::span<const std::string_view> arguments,
                                             RoomService service, ReplayOptions& options);

} // namespace Tessel::Lab
