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

bool SamePlayer(const Platform::RoomPlayer& a, const Platform::RoomPlayer& b) {
    return a.userId == b.userId;
}

// The argument at `index` when it is of the kind T, or nothing.
template <class T>
const T* ArgumentAt(std::span<const Platform::RoomArgument> arguments, std::size_t index) {
    return index < arguments.size() ? std::get_if<T>(&arguments[index]) : nullptr;
}

} // namespace

void GameBoard::OnBoardInstantiated() {
    if (Core::SoundManager::instance) {
        Core::SoundManager::instance->AddSounds(gameSounds);
    }
}

void GameBoard::InstantiateLevel() {
    lastActionPlayer = room_.LocalPlayer();
    std::uniform_int_distribution<int> seeds(0, MAX_SEED);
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
        seed = levelPreset->seed;
    } else {
        json = StringSerializerUtils::Serialize(
            FileUtils::LoadJsonFile<Level>(StringSerializerUtils::SharedSerializer(), resources_,
                                           "Levels/" + std::to_string(levelNumber)));
    }
    std::vector<Platform::RoomArgument> arguments;
    arguments.emplace_back(std::move(json));
    arguments.emplace_back(static_cast<std::int32_t>(seed));
    room_.SendRoomMessage(objectId_, "SetLevel", std::move(arguments));
    room_.SendOutgoingCommands();
}

bool GameBoard::IsBoardMine() const {
    const std::optional<Platform::RoomPlayer> owner = room_.ObjectOwner(objectId_);
    return owner && SamePlayer(*owner, room_.LocalPlayer());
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
        }
        return;
    }
    for (const BoardMove move : {BoardMove::PerformNormalMove, BoardMove::PerformComboMove}) {
        if (name != BoardMoveName(move)) {
            continue;
        }
        if (!IsFromOwner(name, sender)) {
            return;
        }
        const auto* selected = ArgumentAt<std::int32_t>(arguments, 0);
        const auto* other = ArgumentAt<std::int32_t>(arguments, 1);
        if (arguments.size() != 2 || !selected || !other) {
            refuse("the arguments are not two cells");
            return;
        }
        if (move == BoardMove::PerformNormalMove) {
            PerformNormalMove(*selected, *other, sender);
        } else {
            PerformComboMove(*selected, *other, sender);
        }
        return;
    }
    refuse("the board has no such message");
}

void GameBoard::SendBoardMove(BoardMove move, int idxSelectedTile, int idxOtherTile) {
    std::vector<Platform::RoomArgument> arguments;
    arguments.reserve(2);
    arguments.emplace_back(static_cast<std::int32_t>(idxSelectedTile));
    arguments.emplace_back(static_cast<std::int32_t>(idxOtherTile));
    room_.SendRoomMessage(objectId_, BoardMoveName(move), std::move(arguments));
    room_.SendOutgoingCommands();
}

void GameBoard::ChangeTurnOwner() {
    if (!IsBoardMine()) {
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
    handOverPending_ = false;
    PlaySound("ChangeTurn");
    ResetTurnSequence();
    gameUi->SetTurn(SamePlayer(newOwner, room_.LocalPlayer()));
}

void GameBoard::ResetTurnSequence() {
    turnCountdownSequence.Stop();
    currentTurnLimit = TURN_LIMIT;
    turnCountdownSequence = sequences_.Start(StartTurnCountdown());
}

Core::Sequence GameBoard::StartTurnCountdown() {
    while (currentTurnLimit > 0) {
        while (isSequencePaused) {
            co_await Core::Wait(1.0);
        }
        --currentTurnLimit;
        UpdateLimitText();
        co_await Core::Wait(1.0);
    }
    ChangeTurnOwner();
}

} // namespace Tessel::Game::Common
