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

#include "play_session.h"
#include "settling.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

struct ReplayOutcome {
    // "move", "combo", "refused", "ignored" for a swap; "applied" or "ignored" for the offer's
    // buttons and the boosters; "ok" for a wait, a drop and a rejoin; "stuck" when the board
    // did not come to rest in time.
    std::string result;
    std::vector<Game::Common::ComplimentType> compliments; // shown while the command ran
};

class Replayer final : public Settling {
public:
    explicit Replayer(PlaySession& session) : session_(session) {}

    ReplayOutcome Run(const ReplayCommand& command);
    // Gives the player one booster of the button's type unless it has one already.
    static void EnsureOwned(const Game::Common::GameBoardBoosterButton& button);

private:
    std::string JudgeSwap(int from, int to);
    std::string PressOfferButton(ReplayCommand::Kind button);
    // Booster mode on the owner's level scene for `button`, then `touch` run with the frames of
    // the session; "applied" when the owner sent `message`.
    std::string UseBooster(Game::Common::GameBoardBoosterButton& button, std::string_view message,
                           const std::function<void(PlayClient&)>& touch);
    std::string UseAcornThief();

    // A frame of no length for a command's touches: they reach the board at the moment it
    // accepts input, and a touch the board ignores lets no game time pass.
    void TouchFrame();
    // Whether the owner's level scene hands the next touch to its board.
    static bool AcceptsInput(const Game::Scenes::GameScene& scene,
                             const Game::Common::GameBoard& board);

    Core::Microseconds Now() override { return session_.Now(); }
    std::optional<Core::Microseconds> NextDueTime() override { return session_.NextDueTime(); }
    void StepBy(Core::Microseconds duration) override;
    // Every client's board is at rest: play goes on with input free (the owner's board takes
    // the next touch), or the level has ended and its end pop-up is open.
    bool IsQuiet() override;
    bool IsInPlay() override;
    bool HasUsableMove() override;

    PlaySession& session_;
    // The buttons the commands press; the board may hold one until its switch has resolved.
    std::optional<FixedBoosterButton> boosterButton_;
    FixedBoosterButton switchButton_{Game::Common::BoosterType::Switch};
    FixedBoosterButton thiefButton_{Game::Common::BoosterType::AcornThief};
};

} // namespace Tessel::Lab
