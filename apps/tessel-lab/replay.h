// Runs the replay's commands on a play session: each command through the session's scene flow,
// then the game time advanced until the board is quiet.
#pragma once

#include "play_session.h"
#include "replay_command.h"
#include "settling.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tessel::Lab {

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
