#include "replay.h"

#include "game/common/puzzle_match_manager.h"
#include "game/common/stored_keys.h"
#include "game/popups/end_game_popup.h"
#include "game/popups/no_moves_or_time_popup.h"

#include <algorithm>
#include <charconv>
#include <cmath>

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
    double value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value) ||
        value < 0) {
        return std::nullopt;
    }
    return value;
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
        for (const int cell : {*from, *to}) {
            if (cell < 0 || cell >= cellCount) {
                return {std::nullopt, "cell " + std::to_string(cell) +
                                          " is outside the board (0 to " +
                                          std::to_string(cellCount - 1) + ")"};
            }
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
                              " (the commands are swap A B, wait S, continue, exit" +
                              (duel ? ", drop B and rejoin B)" : ")")};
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
    owner.Drag(from, to, [this] { session_.Frame(); });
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
    if (coins < price) {
        manager.coinsSystem.BuyCoins(price - coins);
    }
    offer->OnPlayButtonPressed();
    return "applied";
}

void Replayer::StepBy(Core::Microseconds duration) {
    session_.Step(duration);
}

namespace {

bool IsEndPopup(const Core::Popup* popup) {
    return dynamic_cast<const Game::Popups::EndGamePopup*>(popup) ||
           dynamic_cast<const Game::Popups::NoMovesOrTimePopup*>(popup);
}

} // namespace

bool Replayer::IsInPlay() {
    const Game::Scenes::GameScene* scene = session_.A().Scene();
    return scene && scene->gameStarted && !scene->gameFinished && !scene->gameWaitsForReconnect;
}

bool Replayer::IsQuiet() {
    for (const auto& client : session_.Clients()) {
        const Game::Scenes::GameScene* scene = client->Scene();
        const GameBoard* board = client->Board();
        if (!scene || !board || board->currentlySwapping || board->IsResolving()) {
            return false;
        }
        if (scene->gameFinished) {
            if (!IsEndPopup(scene->CurrentPopup())) {
                return false;
            }
        } else if (!scene->gameStarted || board->inputLocked) {
            return false;
        }
    }
    return true;
}

bool Replayer::HasUsableMove() {
    return session_.A().Board()->HasUsableMove();
}

} // namespace Tessel::Lab
