// A level's board played without a screen: one engine, the board's pools, an offline room that
// makes the board and carries its moves, and recording stand-ins for the scene, the display and
// the booster bar. The lab's commands, the tests and the
// benchmarks run boards through it.
#pragma once

#include "backends/offline/offline_room_layer.h"
#include "core/engine.h"
#include "core/node.h"
#include "core/resources.h"
#include "core/sound_player.h"
#include "game/common/game_board.h"
#include "game/common/game_board_links.h"
#include "game/common/level.h"
#include "platform/room_layer.h"
#include "settling.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tessel::Lab {

// What the board last showed on its display.
class RecordingDisplay final : public Game::Common::GameBoardDisplay {
public:
    void SetLimitType(Game::Common::LimitType type) override { limitType = type; }
    void SetLimit(int amount) override {
        limit = amount;
        limitText = std::to_string(amount);
    }
    void SetLimit(std::string_view amount) override { limitText.assign(amount); }
    void SetGoals(const std::vector<std::unique_ptr<Game::Common::Goal>>& goals, bool) override {
        goalCount = static_cast<int>(goals.size());
    }
    void SetTurn(bool mine) override { myTurn = mine; }
    void SetTurnMode(bool on) override { turnMode = on; }
    void InitializeProgressBar(int one, int two, int three) override {
        starScores = {one, two, three};
    }
    void SetScore(int value) override { score = value; }
    void SetProgressBar(int value) override { progress = value; }
    void UpdateGoals(const Game::Common::GameState&) override { ++goalUpdates; }
    void UpdateOpponentGoals(const Game::Common::GameState&) override { ++opponentGoalUpdates; }
    float GetOccupiedHeight() const override { return occupiedHeight; }
    float GetOccupiedTopHeight() const override { return occupiedTopHeight; }
    Core::Vector3 GetGoalGroupPosition() const override { return goalGroupPosition; }
    Core::Vector3 GetOpponentGoalGroupPosition() const override {
        return opponentGoalGroupPosition;
    }

    Game::Common::LimitType limitType = Game::Common::LimitType::Moves;
    int limit = 0;
    std::string limitText; // the limit as last shown
    int goalCount = 0;
    bool myTurn = false;
    bool turnMode = false;
    std::vector<int> starScores;
    int score = 0;
    int progress = 0;
    int goalUpdates = 0;
    int opponentGoalUpdates = 0;
    float occupiedHeight = 600.0f;    // pixels of a portrait phone's top and bottom bars
    float occupiedTopHeight = 300.0f; // pixels, the part of it at the top of the screen
    Core::Vector3 goalGroupPosition{-1.0f, 5.0f, 0.0f};
    Core::Vector3 opponentGoalGroupPosition{1.0f, 5.0f, 0.0f};
};

// Counts the clips the board plays, by name.
class RecordingSoundPlayer final : public Core::SoundPlayer {
public:
    RecordingSoundPlayer() { plays_.reserve(32); } // a board plays a dozen clips
    void PlaySound(std::string_view clipName) override;
    int Count(std::string_view clipName) const;

private:
    struct Play {
        std::string clip;
        int count = 0;
    };
    // A board plays a dozen clips, each many times: a short list searched by the view costs no
    // copy of a name heard before, and less than an ordered look-up.
    template <class Self>
    static auto* Find(Self& self, std::string_view clipName) {
        const auto found = std::find_if(self.plays_.begin(), self.plays_.end(),
                                        [&](const Play& play) { return play.clip == clipName; });
        return found == self.plays_.end() ? nullptr : &*found;
    }

    std::vector<Play> plays_; // in the order first heard
};

inline void RecordingSoundPlayer::PlaySound(std::string_view clipName) {
    if (Play* play = Find(*this, clipName)) {
        ++play->count;
    } else {
        plays_.push_back({std::string(clipName), 1});
    }
}

inline int RecordingSoundPlayer::Count(std::string_view clipName) const {
    const Play* play = Find(*this, clipName);
    return play ? play->count : 0;
}

// Hears every message on the board before the board does, and keeps the moves in order. Offline
// the sender's copy runs inside the send, so every move a drag sends passes here.
class MoveRecorder final : public Platform::RoomObjectHandler {
public:
    void SetBoard(Game::Common::GameBoard* board) { board_ = board; }

    void OnRoomMessage(std::string_view name, std::span<const Platform::RoomArgument> arguments,
                       const Platform::RoomPlayer& sender) override;
    void OnOwnerChanged(const Platform::RoomPlayer& newOwner,
                        const std::optional<Platform::RoomPlayer>& previousOwner) override {
        board_->OnOwnerChanged(newOwner, previousOwner);
    }

    // The moves sent, in order.
    std::vector<Game::Common::BoardMove> sent;

private:
    Game::Common::GameBoard* board_ = nullptr;
};

class BoardRig final : private Settling,
                       private Game::Common::GameBoardScene,
                       private Game::Common::GameBoardBoosterBar,
                       private Game::Common::BoosterStock {
public:
    explicit BoardRig(std::filesystem::path assetsRoot);
    ~BoardRig();

    // Sets the level up on the board exactly as the "SetLevel" message does, with the local
    // player as the last to act, as the master records before it sends the level.
    void SetLevel(const Game::Common::Level& level, int seed);
    // The same from the level's "SetLevel" payload, for a caller that sets one level up often.
    void SetLevel(std::string_view levelJson, int seed);

    Core::Engine& GetEngine() { return engine_; }
    Game::Common::GameBoard& Board() { return *board_; }
    RecordingDisplay& Display() { return display_; }
    RecordingSoundPlayer& Sounds() { return sounds_; }
    const Core::Resources& GetResources() const { return resources_; }
    Platform::RoomLayer& Room() { return room_; }
    // The moves the board sent, in order.
    const std::vector<Game::Common::BoardMove>& SentMoves() const { return recorder_.sent; }
    int LevelsInstantiated() const { return levelsInstantiated_; }
    const std::vector<Game::Common::BoosterType>& ResetBoosters() const { return resetBoosters_; }
    // Compliments shown, in order.
    const std::vector<Game::Common::ComplimentType>& Compliments() const { return compliments_; }
    // Forgets the compliments shown so far, for a caller that plays without end and reads none.
    void ForgetCompliments() { compliments_.clear(); }
    int EndGameChecks() const { return endGameChecks_; }
    int RegenPopupsOpened() const { return regenPopups_; }
    int AwardPopupsOpened() const { return awardPopups_; }
    int WinPopupsOpened() const { return winPopups_; }
    // One entry for every booster handed out, in order.
    const std::vector<Game::Common::BoosterType>& IncreasedBoosters() const {
        return increasedBoosters_;
    }
    // One entry for every booster used up, in order.
    const std::vector<Game::Common::BoosterType>& UsedBoosters() const { return usedBoosters_; }
    int ProgressPopupsOpened() const { return progressPopups_; }
    // The refusals of a level handed out, in order.
    const std::vector<std::string>& LevelErrors() const { return levelErrors_; }
    // Whether the stand-in scene is in booster mode; tests set it when they enter it.
    bool boosterMode = false;

    // Starts play as the goals pop-up does when it closes: the hint's first wait begins.
    void StartPlay();
    // One engine frame of `seconds`, with the board reading the touch first, as the level scene
    // does each frame.
    void Frame(double seconds = 1.0 / 60.0);
    // Touches the centre of cell `from`, drags onto cell `to` and lets go, one frame each; the
    // board judges it exactly as a player's drag.
    void Drag(int from, int to);
    // Enters booster mode for `button` as the level scene does: from the next frame on, the
    // board reads the booster input instead of swaps until it leaves booster mode.
    void EnterBoosterMode(Game::Common::GameBoardBoosterButton& button);
    // Touches the centre of cell `cell` and lets go, one frame each.
    void Tap(int cell);
    // Puts a touch pressed this frame on the centre of `cell`, without running a frame.
    void PressCell(int cell);
    // Lets game time run from due event to due event until the board is at rest with a move to
    // make; false when it does not come to rest.
    bool Settle() { return Settling::Settle(); }

private:
    Core::Microseconds Now() override { return engine_.Now(); }
    std::optional<Core::Microseconds> NextDueTime() override { return engine_.NextDueTime(); }
    void StepBy(Core::Microseconds duration) override { engine_.Step(duration); }
    bool IsQuiet() override {
        return !board_->CurrentlySwapping() && !board_->IsResolving() && !board_->IsInputLocked();
    }
    bool IsInPlay() override { return true; }
    bool HasUsableMove() override { return board_->HasUsableMove(); }

    void OnLevelInstantiationComplete(const Game::Common::Level&) override {
        ++levelsInstantiated_;
    }
    void CheckEndGame() override { ++endGameChecks_; }
    void ShowComplimentText(Game::Common::ComplimentType type) override {
        compliments_.push_back(type);
    }
    void OpenRegenLevelPopup() override { ++regenPopups_; }
    void OpenSpecialCandiesAwardPopup() override { ++awardPopups_; }
    void OpenWinPopup() override { ++winPopups_; }
    void DisableBoosterMode() override {
        boosterMode = false;
        board_->OnBoosterModeDisabled();
    }
    void OpenProgressBoosterPopup(Game::Common::GameBoardBoosterButton&) override {
        ++progressPopups_;
    }
    void ShowLevelError(std::string_view message) override { levelErrors_.emplace_back(message); }
    void IncreaseBoosters(Game::Common::BoosterType type, int amount) override {
        increasedBoosters_.insert(increasedBoosters_.end(), static_cast<std::size_t>(amount), type);
    }
    void SetData(const Game::Common::Level&) override {}
    void UpdateBoosterGoals(const Game::Common::GameState&) override {}
    void ResetBoosterAmount(Game::Common::BoosterType type) override {
        resetBoosters_.push_back(type);
    }
    void UseBooster(Game::Common::BoosterType type) override { usedBoosters_.push_back(type); }

    Core::Engine engine_;
    RecordingSoundPlayer sounds_;
    Core::Resources resources_;
    RecordingDisplay display_;
    Platform::Offline::OfflineRoomLayer room_;
    MoveRecorder recorder_;
    std::unique_ptr<Core::Node> scene_;
    Game::Common::GameBoard* board_ = nullptr;
    int levelsInstantiated_ = 0;
    int endGameChecks_ = 0;
    int regenPopups_ = 0;
    int awardPopups_ = 0;
    int winPopups_ = 0;
    static constexpr std::size_t COMPLIMENTS_A_MOVE = 3;
    std::vector<Game::Common::ComplimentType> compliments_;
    std::vector<Game::Common::BoosterType> increasedBoosters_;
    std::vector<Game::Common::BoosterType> resetBoosters_;
    std::vector<Game::Common::BoosterType> usedBoosters_;
    int progressPopups_ = 0;
    std::vector<std::string> levelErrors_;
    Game::Common::GameBoardBoosterButton* boosterButton_ = nullptr;
};

// A booster button of one type, for tools and tests that apply boosters without a booster bar.
class FixedBoosterButton final : public Game::Common::GameBoardBoosterButton {
public:
    explicit FixedBoosterButton(Game::Common::BoosterType type) : type_(type) {}
    Game::Common::BoosterType GetBoosterType() const override { return type_; }

private:
    Game::Common::BoosterType type_;
};

// Touches the centre of `cell` and lets go, one `frame` each, as a player's finger would on the
// screen of `engine`.
void TapCell(Core::Engine& engine, const std::vector<Core::Vector3>& cellPositions, int cell,
             const std::function<void()>& frame);
// Touches the centre of cell `from`, drags onto cell `to` and lets go, one `frame` each, as a
// player's finger would on the screen of `engine`.
void DragAcross(Core::Engine& engine, const std::vector<Core::Vector3>& cellPositions, int from,
                int to, const std::function<void()>& frame);

} // namespace Tessel::Lab
