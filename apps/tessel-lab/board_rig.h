// A level played without a screen: one engine, the board's pools, an offline room and recording
// stand-ins for the scene, the display and the booster bar. The lab's commands, the tests and the
// benchmarks run boards through it.
#pragma once

#include "core/engine.h"
#include "core/node.h"
#include "core/resources.h"
#include "game/common/game_board.h"
#include "game/common/game_board_links.h"
#include "game/common/level.h"

#include <memory>
#include <string>
#include <vector>

namespace Tessel::Lab {

// What the board last showed on its display.
class RecordingDisplay final : public Game::Common::GameBoardDisplay {
public:
    void SetLimitType(Game::Common::LimitType type) override { limitType = type; }
    void SetLimit(int amount) override { limit = amount; }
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

    Game::Common::LimitType limitType = Game::Common::LimitType::Moves;
    int limit = 0;
    int goalCount = 0;
    bool myTurn = false;
    bool turnMode = false;
    std::vector<int> starScores;
    int score = 0;
    int progress = 0;
    int goalUpdates = 0;
    int opponentGoalUpdates = 0;
    float occupiedHeight = 600.0f; // pixels of a portrait phone's top and bottom bars
};

// The room of single-player: offline, and the board always this client's.
class OfflineRoom final : public Game::Common::GameBoardRoom {
public:
    bool IsOfflineMode() const override { return true; }
    bool IsBoardMine() const override { return true; }
    const Platform::RoomPlayer& LocalPlayer() const override { return player_; }

private:
    Platform::RoomPlayer player_{1, "local", "Player", true};
};

class BoardRig final : private Game::Common::GameBoardScene,
                       private Game::Common::GameBoardBoosterBar,
                       private Game::Common::BoosterStock {
public:
    explicit BoardRig(std::filesystem::path assetsRoot);
    ~BoardRig();

    // Sets the level up on the board exactly as the "SetLevel" message does, with the local
    // player as the last to act, as the master records before it sends the level.
    void SetLevel(const Game::Common::Level& level, int seed);

    Core::Engine& GetEngine() { return engine_; }
    Game::Common::GameBoard& Board() { return *board_; }
    RecordingDisplay& Display() { return display_; }
    const Core::Resources& GetResources() const { return resources_; }
    int LevelsInstantiated() const { return levelsInstantiated_; }
    const std::vector<Game::Common::BoosterType>& ResetBoosters() const { return resetBoosters_; }

private:
    void OnLevelInstantiationComplete(const Game::Common::Level&) override {
        ++levelsInstantiated_;
    }
    void SetData(const Game::Common::Level&) override {}
    void UpdateBoosterGoals(const Game::Common::GameState&) override {}
    void ResetBoosterAmount(Game::Common::BoosterType type) override {
        resetBoosters_.push_back(type);
    }

    Core::Engine engine_;
    Core::Resources resources_;
    RecordingDisplay display_;
    OfflineRoom room_;
    std::unique_ptr<Core::Node> scene_;
    Game::Common::GameBoard* board_ = nullptr;
    int levelsInstantiated_ = 0;
    std::vector<Game::Common::BoosterType> resetBoosters_;
};

} // namespace Tessel::Lab
