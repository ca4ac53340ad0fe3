// The replay's command language: one command a line, each run through the session's scene flow
// and then the game time advanced until the board is quiet.
//   swap A B   the board's owner touches cell A and drags onto cell B (cells are x + y * width)
//   wait S     advance S seconds of game time
//   continue   the out-of-moves offer's play button, with coins enough for it
//   exit       the out-of-moves offer's exit button
//   drop B     in a duel, B's connection drops
//   rejoin B   in a duel, B comes back and rejoins the room
//   booster NAME A  booster mode with the booster type NAME, then a tap on cell A
//   switch A B      the switch booster: cell A dragged onto cell B
//   thief           in a duel, the acorn thief
// Blank lines and lines starting with '#' are no commands.
#pragma once

#include "game/common/enums.h"

#include <optional>
#include <string>
#include <string_view>

namespace Tessel::Lab {

struct ReplayCommand {
    enum class Kind {
        Swap,     // a drag from one cell onto another
        Wait,     // game time passing
        Continue, // the offer's play button
        Exit,     // the offer's exit button
        Drop,     // the other client's connection drops
        Rejoin,   // the other client comes back
        Booster,  // booster mode and a tap on one cell
        Switch,   // the switch booster dragged from one cell onto another
        Thief,    // the acorn thief
    };
    Kind kind = Kind::Wait;
    int from = 0;       // cell index
    int to = 0;         // cell index
    double seconds = 0; // game time to advance
    Game::Common::BoosterType booster = Game::Common::BoosterType::Lollipop;
};

// What a line says: a command, nothing (blank or comment), or why it is not a command.
struct ParsedLine {
    std::optional<ReplayCommand> command;
    std::string error; // empty unless the line is malformed
};

// Reads one line; cells are checked against a board of `cellCount` cells. `duel` allows the
// commands of a duel.
ParsedLine ParseReplayLine(std::string_view line, int cellCount, bool duel = false);

} // namespace Tessel::Lab
