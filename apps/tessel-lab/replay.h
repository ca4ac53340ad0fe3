// The replay's command language: one command a line, each run on the rig's board and then the
// game time advanced until the board is quiet.
//   swap A B   touch cell A and drag onto cell B (cells are x + y * width)
//   wait S     advance S seconds of game time
// Blank lines and lines starting with '#' are no commands.
#pragma once

#include "board_rig.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tessel::Lab {

struct ReplayCommand {
    enum class Kind {
        Swap, // a drag from one cell onto another
        Wait, // game time passing
    };
    Kind kind = Kind::Wait;
    int from = 0;       // cell index
    int to = 0;         // cell index
    double seconds = 0; // game time to advance
};

// What a line says: a command, nothing (blank or comment), or why it is not a command.
struct ParsedLine {
    std::optional<ReplayCommand> command;
    std::string error; // empty unless the line is malformed
};

// Reads one line; cells are checked against a board of `cellCount` cells.
ParsedLine ParseReplayLine(std::string_view line, int cellCount);

struct ReplayOutcome {
    // "move", "combo", "refused", "ignored" for a swap; "ok" for a wait; "stuck" when the board
    // did not come to rest in time.
    std::string result;
    std::vector<Game::Common::ComplimentType> compliments; // shown while the command ran
};

class Replayer {
public:
    explicit Replayer(BoardRig& rig) : rig_(rig) {}

    ReplayOutcome Run(const ReplayCommand& command);
    // Advances game time, from due event to due event, until the board is quiet and has a usable
    // move; false when it gives up.
    bool Settle();

    static constexpr double CASCADE_LIMIT = 600.0;      // seconds of game time
    static constexpr double REGENERATION_LIMIT = 120.0; // seconds of game time
    // Engine steps one settling may take: a guard against events that keep falling due at the
    // same moment, which game time alone would never end.
    static constexpr long STEP_LIMIT = 2'000'000;

private:
    std::string JudgeSwap(int from, int to);
    // Advances game time from due event to due event up to `seconds` from now.
    void Advance(double seconds);
    bool IsQuiet() const;
    // Jumps to the next due event, if there is one before `limit`.
    bool StepToNextEvent(Core::Microseconds limit);

    BoardRig& rig_;
    long steps_ = 0; // steps of the settling under way
};

} // namespace Tessel::Lab
