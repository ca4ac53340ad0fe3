#include "replay.h"

#include "core/enum_traits.h"
#include "core/number_text.h"
#include "game/common/puzzle_match_manager.h"
#include "game/common/stored_keys.h"
#include "game/popups/end_game_popup.h"
#include "game/popups/no_moves_or_time_popup.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>

namespace Tessel::Lab {

using namespace Game::Common;

namespace {

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t start = line.find_first_not_of(" \t\r", at);
        if (start == std::string_view::npos) {
            break;
        }
        const std::size_t end = std::min(line.find_first_of(" \t\r", start), line.size());
        words.push_back(line.substr(start, end - start));
        at = end;
    }
    return words;
}

std::optional<int> ParseCell(std::string_view word) {
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> ParseSeconds(std::string_view word) {
    const std::optional<double> value = Core::ReadDecimal(word);
    if (!value || !std::isfinite(*value) || *value < 0) {
        return std::nullopt;
    }
    return value;
}

// Why a cell of a command is not on a board of `cellCount` cells, or nothing.
std::string CheckCells(std::initializer_list<int> cells, int cellCount) {
    for (const int cell : cells) {
        if (cell < 0 || cell >= cellCount) {
            return "cell " + std::to_string(cell) + " is outside the board (0 to " +
                   std::to_string(cellCount - 1) + ")";
        }
    }
    return {};
}

} // namespace

ParsedLine ParseReplayLine(std::string_view line, int cellCount, bool duel) {
    const std::vector<std::string_view> words = Words(line);
    if (words.empty() || words.front().starts_with('#')) {
        return {};
    }
    if (words.front() == "swap") {
        if (words.size() != 3) {
            return {std::nullopt, "swap takes two cells: swap A B"};
        }
        const std::optional<int> from = ParseCell(words[1]);
        const std::optional<int> to = ParseCell(words[2]);
        if (!from || !to) {
            return {std::nullopt, "swap takes two whole cell numbers"};
        }
        if (std::string error = CheckCells({*from, *to}, cellCount); !error.empty()) {
            return {std::nullopt, std::move(error)};
        }
        return {ReplayCommand{ReplayCommand::Kind::Swap, *from, *to, 0.0}, {}};
    }
    if (words.front() == "wait") {
        const std::optional<double> seconds =
            words.size() == 2 ? ParseSeconds(words[1]) : std::nullopt;
        if (!seconds) {
            return {std::nullopt, "wait takes a number of seconds, 0 or more: wait S"};
        }
        return {ReplayCommand{ReplayCommand::Kind::Wait, 0, 0, *seconds}, {}};
    }
    for (const auto& [word, kind] : {std::pair{"continue", ReplayCommand::Kind::Continue},
                                     {"exit", ReplayCommand::Kind::Exit}}) {
        if (words.front() == word) {
            if (words.size() != 1) {
                return {std::nullopt, std::string(word) + " takes nothing after it"};
            }
            return {ReplayCommand{kind, 0, 0, 0.0}, {}};
        }
    }
    if (words.front() == "booster" || words.front() == "switch") {
        const bool isSwitch = words.front() == "switch";
        const std::string usage = isSwitch
                                      ? "switch takes two cells: switch A B"
                                      : "booster takes a booster type and a cell: booster NAME A";
        if (words.size() != 3) {
            return {std::nullopt, usage};
        }
        ReplayCommand command{isSwitch ? ReplayCommand::Kind::Switch
                                       : ReplayCommand::Kind::Booster};
        if (!isSwitch) {
            const std::optional<BoosterType> type = Core::EnumFromName<BoosterType>(words[1]);
            if (!type) {
                return {std::nullopt, "\"" + std::string(words[1]) + "\" is not a BoosterType"};
            }
            command.booster = *type;
        }
        const std::optional<int> first = ParseCell(words[isSwitch ? 1 : 2]);
        const std::optional<int> second = isSwitch ? ParseCell(words[2]) : first;
        if (!first || !second) {
            return {std::nullopt, usage};
        }
        if (std::string error = CheckCells({*first, *second}, cellCount); !error.empty()) {
            return {std::nullopt, std::move(error)};
        }
        command.from = *first;
        command.to = *second;
        return {command, {}};
    }
    if (words.front() == "thief") {
        if (!duel) {
            return {std::nullopt, "thief needs a duel (--duel)"};
        }
        if (words.size() != 1) {
            return {std::nullopt, "thief takes nothing after it"};
        }
        return {ReplayCommand{ReplayCommand::Kind::Thief}, {}};
    }
    for (const auto& [word, kind] :
         {std::pair{"drop", ReplayCommand::Kind::Drop}, {"rejoin", ReplayCommand::Kind::Rejoin}}) {
        if (words.front() == word) {
            if (!duel) {
                return {std::nullopt, std::string(word) + " needs a duel (--duel)"};
            }
            if (words.size() != 2 || words[1] != "B") {
                return {std::nullopt,
                        std::string(word) + " takes the other client: " + std::string(word) + " B"};
            }
            return {ReplayCommand{kind, 0, 0, 0.0}, {}};
        }
    }
    return {std::nullopt, "unknown command " + std::string(words.front()) +
                              " (the commands are swap A B, wait S, continue, exit, booster NAME "
                              "A, switch A B" +
                              (duel ? ", thief, drop B and rejoin B)" : ")")};
}

ReplayOutcome Replayer::Run(const ReplayCommand& command) {
    const std::size_t complimentsBefore = session_.A().Compliments().size();
    ReplayOutcome outcome;
    switch (command.kind) {
    case ReplayCommand::Kind::Swap:
        outcome.result = JudgeSwap(command.from, command.to);
        break;
    case ReplayCommand::Kind::Wait:
        Advance(command.seconds);
        outcome.result = "ok";
        break;
    case ReplayCommand::Kind::Continue:
    case ReplayCommand::Kind::Exit:
        outcome.result = PressOfferButton(command.kind);
        break;
    case ReplayCommand::Kind::Drop:
        session_.DropB();
        outcome.result = "ok";
        break;
    case ReplayCommand::Kind::Rejoin:
        session_.RejoinB();
        outcome.result = "ok";
        break;
    case ReplayCommand::Kind::Booster:
        boosterButton_.emplace(command.booster);
        outcome.result = UseBooster(*boosterButton_, "PerformBoosterMove", [&](PlayClient& owner) {
            owner.Tap(command.from, [this] { TouchFrame(); });
        });
        break;
    case ReplayCommand::Kind::Switch:
        outcome.result =
            UseBooster(switchButton_, "PerformSwitchBoosterMove", [&](PlayClient& owner) {
                owner.Drag(command.from, command.to, [this] { TouchFrame(); });
            });
        break;
    case ReplayCommand::Kind::Thief:
        outcome.result = UseAcornThief();
        break;
    }
    if (!Settle()) {
        outcome.result = "stuck";
    }
    const auto& compliments = session_.A().Compliments();
    outcome.compliments.assign(compliments.begin() + static_cast<std::ptrdiff_t>(complimentsBefore),
                               compliments.end());
    return outcome;
}

std::string Replayer::JudgeSwap(int from, int to) {
    PlayClient& owner = session_.Owner();
    const std::size_t sentBefore = owner.Room().sentMessages.size();
    const int refusalsBefore = owner.Sounds().Count("Error");
    owner.Drag(from, to, [this] { TouchFrame(); });
    const auto& sent = owner.Room().sentMessages;
    for (auto message = sent.begin() + static_cast<std::ptrdiff_t>(sentBefore);
         message != sent.end(); ++message) {
        if (*message == BoardMoveName(BoardMove::PerformNormalMove)) {
            return "move";
        }
        if (*message == BoardMoveName(BoardMove::PerformComboMove)) {
            return "combo";
        }
    }
    return owner.Sounds().Count("Error") > refusalsBefore ? "refused" : "ignored";
}

void Replayer::EnsureOwned(const GameBoardBoosterButton& button) {
    BoostersSystem& boosters = PuzzleMatchManager::instance->boostersSystem;
    if (boosters.GetNumBoosters(button.GetBoosterType()) < 1) {
        boosters.IncreaseBoosters(button.GetBoosterType(), 1);
    }
}

namespace {

// Whether `client` sent a message named `name` after its first `before` messages.
bool SentSince(PlayClient& client, std::size_t before, std::string_view name) {
    const auto& sent = client.Room().sentMessages;
    return std::find(sent.begin() + static_cast<std::ptrdiff_t>(before), sent.end(), name) !=
           sent.end();
}

} // namespace

std::string Replayer::UseBooster(GameBoardBoosterButton& button, std::string_view message,
                                 const std::function<void(PlayClient&)>& touch) {
    PlayClient& owner = session_.Owner();
    Game::Scenes::GameScene* scene = owner.Scene();
    if (!scene || !owner.Board() || scene->HasOpenPopup()) {
        return "ignored";
    }
    EnsureOwned(button);
    const std::size_t sentBefore = owner.Room().sentMessages.size();
    scene->EnableBoosterMode(button);
    touch(owner);
    const bool applied = SentSince(owner, sentBefore, message);
    // A tap the board ignored leaves booster mode on; the next command starts without it.
    if (!applied && scene->boosterMode) {
        scene->DisableBoosterMode();
    }
    return applied ? "applied" : "ignored";
}

std::string Replayer::UseAcornThief() {
    PlayClient& owner = session_.Owner();
    Game::Scenes::GameScene* scene = owner.Scene();
    if (!scene) {
        return "ignored";
    }
    EnsureOwned(thiefButton_);
    const std::size_t sentBefore = owner.Room().sentMessages.size();
    // The booster bar's button asks the scene, which takes it only while play reads input.
    scene->ConsumeAcornThief(thiefButton_);
    // The theft leaves the board at rest, so one frame carries it and the hand-over to the
    // other client before the board is judged still.
    session_.Frame();
    return SentSince(owner, sentBefore, "OnOpponentAcornThief") ? "applied" : "ignored";
}

std::string Replayer::PressOfferButton(ReplayCommand::Kind button) {
    Game::Scenes::GameScene* scene = session_.A().Scene();
    Core::Popup* current = scene ? scene->CurrentPopup() : nullptr;
    auto* offer = current ? dynamic_cast<Game::Popups::NoMovesOrTimePopup*>(current) : nullptr;
    if (!offer) {
        return "ignored";
    }
    if (button == ReplayCommand::Kind::Exit) {
        offer->OnExitButtonPressed();
        return "applied";
    }
    // The player has the coins the continuation costs.
    PuzzleMatchManager& manager = *PuzzleMatchManager::instance;
    const int price = scene->level.limitType == LimitType::Moves ? manager.gameConfig.extraMovesCost
                                                                 : manager.gameConfig.extraTimeCost;
    const int coins = session_.A().Store().GetInt(StoredKeys::NUM_COINS);
    if (coins < price &&
        manager.coinsSystem.BuyCoins(price - coins) != Platform::StoreResult::Written) {
        return "ignored";
    }
    offer->OnPlayButtonPressed();
    return "applied";
}

void Replayer::TouchFrame() {
    session_.Frame(0.0);
}

void Replayer::StepBy(Core::Microseconds duration) {
    session_.Step(duration);
}

namespace {

bool IsEndPopup(const Core::Popup* popup) {
    return dynamic_cast<const Game::Popups::EndGamePopup*>(popup) ||
           dynamic_cast<const Game::Popups::NoMovesOrTimePopup*>(popup);
}

// Whether the level's end pop-up is open, also under a notice shown over it.
bool HasEndPopupOpen(const Game::Scenes::GameScene& scene) {
    return std::any_of(scene.currentPopups.begin(), scene.currentPopups.end(),
                       [](const Core::NodeReference& popup) {
                           return popup && IsEndPopup(popup.Get()->Find<Core::Popup>());
                       });
}

} // namespace

bool Replayer::IsInPlay() {
    const Game::Scenes::GameScene* scene = session_.A().Scene();
    return scene && scene->gameStarted && !scene->gameFinished && !scene->gameWaitsForReconnect;
}

bool Replayer::IsQuiet() {
    const PlayClient& owner = session_.Owner();
    for (const auto& client : session_.Clients()) {
        const Game::Scenes::GameScene* scene = client->Scene();
        const GameBoard* board = client->Board();
        if (!scene || !board || board->currentlySwapping || board->IsResolving()) {
            return false;
        }
        if (scene->gameFinished) {
            if (!HasEndPopupOpen(*scene)) {
                return false;
            }
        } else if (!scene->gameStarted || board->inputLocked) {
            return false;
        } else if (client.get() == &owner && !scene->gameWaitsForReconnect &&
                   !AcceptsInput(*scene, *board)) {
            return false;
        }
    }
    return true;
}

bool Replayer::AcceptsInput(const Game::Scenes::GameScene& scene, const GameBoard& board) {
    // What the level scene asks before it hands a frame's touch to the board: no pop-up over
    // the level (the reshuffle's among them) and no booster chosen, and the board's own check.
    return !scene.HasOpenPopup() && !scene.boosterMode && board.IsReadyForInput();
}

bool Replayer::HasUsableMove() {
    return session_.A().Board()->HasUsableMove();
}

} // namespace Tessel::Lab
