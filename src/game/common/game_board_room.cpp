// The board in its room: the level handed out as "SetLevel", every move a message that each
// client executes on its own copy, the turn handed over with the board object, and the turn
// timer. Messages are checked for their sender and arguments before anything changes.
#include "core/resource_error.h"
#include "core/sound_manager.h"
#include "game/common/file_utils.h"
#include "game/common/game_board.h"
#include "game/common/puzzle_match_manager.h"
#include "game/common/string_serializer_utils.h"
#include "platform/analytics.h"

#include <algorithm>
#include <random>

namespace Tessel::Game::Common {

namespace {

// Compares the user id alone, so two records of one player that differ in other fields still
// match.
bool SamePlayer(const Platform::RoomPlayer& a, const Platform::RoomPlayer& b) {
    return a.userId == b.userId;
}

// The argument at `index` when it is of the kind T, or nothing.
template <class T>
const T* ArgumentAt(std::span<const Platform::RoomArgument> arguments, std::size_t index) {
    // std::get_if yields null for a value of another kind, so one null test at the caller covers
    // both a missing and a mistyped argument.
    return index < arguments.size() ? std::get_if<T>(&arguments[index]) : nullptr;
}

} // namespace

void GameBoard::OnBoardInstantiated() {
    if (Core::SoundManager::instance) {
        Core::SoundManager::instance->AddSounds(gameSounds);
    }
}

// Each client draws a seed, but only the master client sends the level. No pieces are made here:
// SetLevel builds the board when the message arrives, on the master client too.
void GameBoard::InstantiateLevel() {
    lastActionPlayer = room_.LocalPlayer();
    std::uniform_int_distribution<int> seeds(0, MAX_SEED);
    // Drawn from the platform's generator, since randomNumberGenerator gets its own seed from this
    // number in SetLevel.
    int seed = seeds(engine_.PlatformRandom());
    if (!room_.IsMasterClient()) {
        return;
    }
    const int levelNumber =
        PuzzleMatchManager::instance ? PuzzleMatchManager::instance->lastSelectedLevel : 0;
    if (analytics) {
        analytics->Report(
            {Platform::AnalyticsEventType::LevelStart, std::to_string(levelNumber), {}});
    }
    std::string json;
    if (levelPreset) {
        json = StringSerializerUtils::Serialize(levelPreset->level);
        // A preset replaces the drawn seed, so the same preset leads to the same starting board
        // each time.
        seed = levelPreset->seed;
    } else {
        json = StringSerializerUtils::Serialize(
            FileUtils::LoadJsonFile<Level>(StringSerializerUtils::SharedSerializer(), resources_,
                                           "Levels/" + std::to_string(levelNumber)));
    }
    std::vector<Platform::RoomArgument> arguments;
    // The order is fixed: OnRoomMessage reads the text at index 0 and the seed at index 1, and
    // refuses anything else.
    arguments.emplace_back(std::move(json));
    arguments.emplace_back(static_cast<std::int32_t>(seed));
    room_.SendRoomMessage(objectId_, "SetLevel", std::move(arguments));
    room_.SendOutgoingCommands();
}

bool GameBoard::IsBoardMine() const {
    const std::optional<Platform::RoomPlayer> owner =
        levelEnded_ ? ownerAtEnd_ : room_.ObjectOwner(objectId_);
    return owner && SamePlayer(*owner, room_.LocalPlayer());
}

void GameBoard::EndLevel() {
    if (!levelEnded_) {
        ownerAtEnd_ = room_.ObjectOwner(objectId_);
    }
    levelEnded_ = true;
}

bool GameBoard::IsFromOwner(std::string_view message, const Platform::RoomPlayer& sender) const {
    const std::optional<Platform::RoomPlayer> owner = room_.ObjectOwner(objectId_);
    if (owner && SamePlayer(*owner, sender)) {
        return true;
    }
    engine_.GetLog().Warning(std::string(message) + " refused: " + sender.userId +
                             " does not own the board");
    return false;
}

void GameBoard::OnRoomMessage(std::string_view name,
                              std::span<const Platform::RoomArgument> arguments,
                              const Platform::RoomPlayer& sender) {
    auto refuse = [&](std::string_view why) {
        engine_.GetLog().Warning(std::string(name) + " refused: " + std::string(why));
    };
    if (name == "SetLevel") {
        const std::optional<Platform::RoomPlayer> master = room_.MasterClient();
        if (!master || !SamePlayer(*master, sender)) {
            refuse(sender.userId + " is not the master client");
            return;
        }
        const auto* levelJson = ArgumentAt<std::string>(arguments, 0);
        const auto* seed = ArgumentAt<std::int32_t>(arguments, 1);
        if (arguments.size() != 2 || !levelJson || !seed) {
            refuse("the arguments are not a level text and a seed");
            return;
        }
        try {
            SetLevel(*levelJson, *seed);
        } catch (const Core::ResourceError& error) {
            engine_.GetLog().Error(std::string("the level handed out cannot be played: ") +
                                   error.what());
            gameScene->ShowLevelError(error.what());
        }
        return;
    }
    std::optional<BoardAction> action = ReadBoardAction(name, arguments, sender);
    if (!action) {
        return;
    }
    // The sender acted on its copy at rest; this copy may still be settling from the last
    // action, which on the sender ended before it acted. The action waits for this copy to come
    // to rest too, so that both copies take it in the same state.
    if (pendingActions_.empty() && IsAtRest()) {
        Execute(*action);
        return;
    }
    pendingActions_.push_back(std::move(*action));
    if (!pendingActionsSequence_.IsRunning()) {
        pendingActionsSequence_ = sequences_.Start(RunPendingActions());
    }
}

std::optional<GameBoard::BoardAction>
GameBoard::ReadBoardAction(std::string_view name, std::span<const Platform::RoomArgument> arguments,
                           const Platform::RoomPlayer& sender) {
    auto refuse = [&](std::string_view why) {
        engine_.GetLog().Warning(std::string(name) + " refused: " + std::string(why));
        return std::nullopt;
    };
    using Kind = BoardAction::Kind;
    static constexpr Kind KINDS[] = {Kind::NormalMove, Kind::ComboMove, Kind::Booster,
                                     Kind::Switch,     Kind::Thief,     Kind::Reshuffle};
    const auto* known = std::find_if(std::begin(KINDS), std::end(KINDS),
                                     [&](Kind kind) { return ActionName(kind) == name; });
    if (known == std::end(KINDS)) {
        return refuse("the board has no such message");
    }
    // Ownership is judged on arrival: the room delivers a hand-over in order after the actions
    // sent before it, however long an action then waits for the board.
    if (!IsFromOwner(name, sender)) {
        return std::nullopt;
    }
    if (turnEndedBy_ && *turnEndedBy_ == sender.userId) {
        return refuse(sender.userId + "'s turn has ended");
    }
    BoardAction action{*known, 0, 0, sender};
    if (action.kind == BoardAction::Kind::Thief || action.kind == BoardAction::Kind::Reshuffle) {
        if (!arguments.empty()) {
            return refuse("the message carries no arguments");
        }
    } else {
        const auto* first = ArgumentAt<std::int32_t>(arguments, 0);
        const auto* second = ArgumentAt<std::int32_t>(arguments, 1);
        if (arguments.size() != 2 || !first || !second) {
            return refuse("the arguments are not two numbers");
        }
        action.first = *first;
        action.second = *second;
    }
    // Every client marks the end of the turn where the room delivers the action, which is the
    // same place in the same order for all; a player alone in the room keeps the board.
    const bool endsTurn = action.kind == BoardAction::Kind::NormalMove ||
                          action.kind == BoardAction::Kind::ComboMove ||
                          action.kind == BoardAction::Kind::Thief;
    if (endsTurn && !room_.IsOfflineMode() && !room_.OtherPlayers().empty()) {
        turnEndedBy_ = sender.userId;
    }
    return action;
}

std::string_view GameBoard::ActionName(BoardAction::Kind kind) {
    switch (kind) {
    case BoardAction::Kind::NormalMove:
        return BoardMoveName(BoardMove::PerformNormalMove);
    case BoardAction::Kind::ComboMove:
        return BoardMoveName(BoardMove::PerformComboMove);
    case BoardAction::Kind::Booster:
        return "PerformBoosterMove";
    case BoardAction::Kind::Switch:
        return "PerformSwitchBoosterMove";
    case BoardAction::Kind::Thief:
        return "OnOpponentAcornThief";
    case BoardAction::Kind::Reshuffle:
        return "RegenerateLevel";
    }
    return {};
}

void GameBoard::Execute(const BoardAction& action) {
    if (const std::optional<std::string> refusal = RefusalOf(action)) {
        engine_.GetLog().Warning(std::string(ActionName(action.kind)) + " from " +
                                 action.sender.userId + " refused: " + *refusal);
        return;
    }
    switch (action.kind) {
    case BoardAction::Kind::NormalMove:
        PerformNormalMove(action.first, action.second, action.sender);
        break;
    case BoardAction::Kind::ComboMove:
        PerformComboMove(action.first, action.second, action.sender);
        break;
    case BoardAction::Kind::Booster:
        PerformBoosterMove(action.first, action.second, action.sender);
        break;
    case BoardAction::Kind::Switch:
        PerformSwitchBoosterMove(action.first, action.second, action.sender);
        break;
    case BoardAction::Kind::Thief:
        OnOpponentAcornThief(action.sender);
        break;
    case BoardAction::Kind::Reshuffle:
        StartRegeneration();
        break;
    }
}

// Drains the queue in order of arrival. An action may set the board in motion, so rest is awaited
// anew before the next one. Actions that arrive during a wait are appended and taken by this same
// run.
Core::Sequence GameBoard::RunPendingActions() {
    const ResolvingScope resolving(*this);
    while (!pendingActions_.empty()) {
        while (!IsAtRest()) {
            co_await Core::NextFrame();
        }
        // Moved out before the pop, so that the reference Execute receives does not point into the
        // queue.
        const BoardAction action = std::move(pendingActions_.front());
        pendingActions_.pop_front();
        Execute(action);
    }
}

void GameBoard::SendBoardMove(BoardMove move, int idxSelectedTile, int idxOtherTile) {
    std::vector<Platform::RoomArgument> arguments;
    arguments.reserve(2);
    // The receiver looks for exactly std::int32_t in each argument, so the cast fixes the kind
    // that is stored.
    arguments.emplace_back(static_cast<std::int32_t>(idxSelectedTile));
    arguments.emplace_back(static_cast<std::int32_t>(idxOtherTile));
    room_.SendRoomMessage(objectId_, BoardMoveName(move), std::move(arguments));
    room_.SendOutgoingCommands();
}

void GameBoard::ChangeTurnOwner() {
    // Once the level is over the turn passes no more; the players are leaving the room.
    if (levelEnded_ || !IsBoardMine()) {
        return;
    }
    if (!otherPlayer && !room_.OtherPlayers().empty()) {
        otherPlayer = room_.OtherPlayers().front();
    }
    if (otherPlayer) {
        room_.TransferOwnership(objectId_, *otherPlayer);
        const auto& others = room_.OtherPlayers();
        handOverPending_ = std::any_of(others.begin(), others.end(), [this](const auto& player) {
            return SamePlayer(player, *otherPlayer);
        });
    }
}

void GameBoard::OnOwnerChanged(const Platform::RoomPlayer& newOwner,
                               const std::optional<Platform::RoomPlayer>&) {
    // A hand-over after the end comes from a player leaving the room, and only the players
    // still in it hear of it.
    if (levelEnded_) {
        return;
    }
    handOverPending_ = false;
    turnEndedBy_.reset();
    PlaySound("ChangeTurn");
    ResetTurnSequence();
    gameUi->SetTurn(SamePlayer(newOwner, room_.LocalPlayer()));
    if (awaitingReshuffle_) {
        StartHintSequence();
    }
}

void GameBoard::ResetTurnSequence() {
    currentTurnLimit = TURN_LIMIT;
    RunCountdown(Countdown::Turn, 0);
}

Core::Sequence GameBoard::StartTurnCountdown(Core::Microseconds firstWait) {
    if (firstWait > 0) {
        turnCountdownNextTick_ = engine_.Now() + firstWait;
        co_await Core::Wait(Core::MicrosecondsToSeconds(firstWait));
    }
    while (currentTurnLimit > 0) {
        --currentTurnLimit;
        UpdateLimitText();
        turnCountdownNextTick_ = engine_.Now() + Core::MICROSECONDS_PER_SECOND;
        co_await Core::Wait(1.0);
    }
    ChangeTurnOwner();
}

} // namespace Tessel::Game::Common
