#include "sim_run.h"

#include "game/popups/no_moves_or_time_popup.h"
#include "game/popups/win_popup.h"
#include "goal_progress.h"
#include "play_session.h"
#include "replay.h"

namespace Tessel::Lab {

using namespace Game::Common;

namespace {

// The game time a bot takes before each swap on a level limited by time, as a quick player
// would.
constexpr std::string_view THINK_COMMAND = "wait 1";
// The wait before a swap while a pop-up is open, and how often it may be repeated.
constexpr std::string_view POPUP_WAIT_COMMAND = "wait 0.5";
constexpr int POPUP_WAIT_LIMIT = 60;
// Commands a run may take before it counts as stuck: far beyond any level's limit.
constexpr int COMMAND_LIMIT = 20'000;

// The clips of the special pieces' own blasts.
constexpr std::string_view SPECIAL_CLIPS[] = {"LineVerticalHorizontal", "CandyWrap", "ColorBomb"};

int SpecialsHeard(const RecordingSoundPlayer& sounds) {
    int heard = 0;
    for (const std::string_view clip : SPECIAL_CLIPS) {
        heard += sounds.Count(clip);
    }
    return heard;
}

// Where play stands once a command has settled.
enum class Stage {
    Playing, // the board waits for a swap
    Offer,   // the limit ran out and the offer of more moves or time is open
    Won,     // the win pop-up is open
    Lost,    // the loss pop-up is open
};

Stage StageOf(PlayClient& client) {
    const Game::Scenes::GameScene* scene = client.Scene();
    if (!scene || !scene->gameFinished) {
        return Stage::Playing;
    }
    const Core::Popup* popup = scene->CurrentPopup();
    if (dynamic_cast<const Game::Popups::NoMovesOrTimePopup*>(popup)) {
        return Stage::Offer;
    }
    return dynamic_cast<const Game::Popups::WinPopup*>(popup) ? Stage::Won : Stage::Lost;
}

// The bot's swaps are tried best first until the board takes one; `record` hears every command
// run. False when the board took none or did not come to rest.
struct Player {
    PlaySession& session;
    Replayer& replayer;
    Bot& bot;
    bool thinks = false; // waits before each swap
    int commands = 0;
    int lastCascades = 0; // what the last counted swap brought
    int lastSpecials = 0;

    // Runs one line of the command language through the replay's own reader, so that what is
    // recorded is exactly what ran.
    bool Run(std::string_view line, std::vector<std::string>* record, std::string* result) {
        ++commands;
        if (record) {
            record->emplace_back(line);
        }
        const GameBoard& board = *session.A().Board();
        const ParsedLine parsed =
            ParseReplayLine(line, board.GetLevel().width * board.GetLevel().height);
        if (!parsed.command) {
            *result = parsed.error;
            return false;
        }
        *result = replayer.Run(*parsed.command).result;
        return *result != "stuck";
    }

    // One swap; the cascades and specials it brought are added up.
    bool Move(std::vector<std::string>* record, RunOutcome& outcome, bool count) {
        std::string result;
        if (thinks && !Run(THINK_COMMAND, record, &result)) {
            return false;
        }
        GameBoard& board = *session.A().Board();
        if (!board.HasUsableMove()) {
            // A board set up without a move: the settling after a wait lets it reshuffle.
            if (!Run("wait 0", record, &result)) {
                return false;
            }
        }
        // A pop-up shown during play, such as the reshuffle's, takes the touches until it
        // closes by itself.
        for (int waits = 0; waits < POPUP_WAIT_LIMIT && session.A().Scene()->HasOpenPopup() &&
                            StageOf(session.A()) == Stage::Playing;
             ++waits) {
            if (!Run(POPUP_WAIT_COMMAND, record, &result)) {
                return false;
            }
        }
        if (StageOf(session.A()) != Stage::Playing) {
            return true;
        }
        const int specialsBefore = SpecialsHeard(session.A().Sounds());
        const std::vector<BotSwap> ranked = bot.Rank(board);
        for (const BotSwap& swap : ranked) {
            const std::string line =
                "swap " + std::to_string(swap.from) + " " + std::to_string(swap.to);
            if (!Run(line, record, &result)) {
                return false;
            }
            if (result == "move" || result == "combo") {
                if (count) {
                    lastCascades = board.GetConsecutiveCascades();
                    lastSpecials = SpecialsHeard(session.A().Sounds()) - specialsBefore;
                    ++outcome.movesUsed;
                    ++outcome.movesMeasured;
                    outcome.cascades += lastCascades;
                    outcome.specials += lastSpecials;
                }
                return true;
            }
            if (StageOf(session.A()) != Stage::Playing) {
                return true; // the limit ran out while the swap was under way
            }
        }
        return false;
    }
};

} // namespace

std::string_view RunEndName(RunEnd end) {
    switch (end) {
    case RunEnd::Victory:
        return "victory";
    case RunEnd::Loss:
        return "loss";
    case RunEnd::Stuck:
        return "stuck";
    }
    return "stuck";
}

int RunSeed(int seed, int run) {
    // A splitmix step over the pair, so that neighbouring runs get unrelated boards.
    std::uint64_t z = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)) << 32) +
                      static_cast<std::uint32_t>(run) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<int>(z % (static_cast<std::uint64_t>(GameBoard::MAX_SEED) + 1));
}

RunOutcome PlayRun(const std::filesystem::path& assetsRoot, const Level& level, int run, int seed,
                   BotKind botKind) {
    RunOutcome outcome;
    outcome.run = run;
    outcome.seed = seed;
    std::unique_ptr<PlaySession> session =
        PlaySession::Offline(assetsRoot, LevelPreset{level.Copy(), seed});
    if (!session->Start()) {
        return outcome;
    }
    // The bot's generator starts apart from the board's, which the same seed would give the same
    // numbers.
    const std::unique_ptr<Bot> bot =
        MakeBot(botKind, static_cast<std::uint32_t>(seed) * 2654435761u + 0x9E3779B9u, assetsRoot);
    Replayer replayer(*session);
    Player player{*session, replayer, *bot, level.limitType == LimitType::Time};
    GameBoard& board = *session->A().Board();

    // Until the first end: the run as it is judged and recorded.
    Stage stage = Stage::Playing;
    while ((stage = StageOf(session->A())) == Stage::Playing) {
        if (player.commands > COMMAND_LIMIT || !player.Move(&outcome.commands, outcome, true)) {
            outcome.progress = GoalProgress(board, board.GetLocalGameState());
            outcome.score = board.GetLocalGameState().score;
            return outcome;
        }
    }
    outcome.progress = GoalProgress(board, board.GetLocalGameState());
    if (level.limitType == LimitType::Time) {
        outcome.secondsUsed = level.limit - board.GetCurrentLimit();
    }
    outcome.score = board.GetLocalGameState().score;
    if (stage == Stage::Won) {
        // The winning swap's settling ran the win's bonus too, whose blasts no swap made.
        if (outcome.movesMeasured > 0) {
            --outcome.movesMeasured;
            outcome.cascades -= player.lastCascades;
            outcome.specials -= player.lastSpecials;
        }
        outcome.end = RunEnd::Victory;
        outcome.stars = level.StarsForScore(outcome.score);
        outcome.continuesNeeded = 0;
        return outcome;
    }
    outcome.end = RunEnd::Loss;
    if (stage == Stage::Offer) {
        outcome.commands.emplace_back("exit");
    }

    // Past the loss, unrecorded: the offer's continuations until the goals are met.
    std::string result;
    for (int continues = 1; continues <= MAX_CONTINUES && stage == Stage::Offer; ++continues) {
        if (!player.Run("continue", nullptr, &result)) {
            break;
        }
        while ((stage = StageOf(session->A())) == Stage::Playing) {
            if (player.commands > COMMAND_LIMIT || !player.Move(nullptr, outcome, false)) {
                return outcome;
            }
        }
        if (stage == Stage::Won) {
            outcome.continuesNeeded = continues;
        }
    }
    return outcome;
}

} // namespace Tessel::Lab
