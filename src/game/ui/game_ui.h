// The in-game display: the limit with its title, the score and its bar with three stars, the
// level's goals, and in a duel the opponent's goals and whose turn it is. The board and the scene
// call it; it shows what they tell it and decides nothing. While a duel's connection is made
// again it says so under the top bar.
#pragma once

#include "core/behaviour.h"
#include "game/common/game_board_links.h"

#include <memory>
#include <string_view>
#include <vector>

namespace Tessel::Core {
class Canvas;
class Image;
class Node;
class Text;
struct SpriteCatalogue;
} // namespace Tessel::Core

namespace Tessel::Game::UI {

class ProgressBar;

class GameUi final : public Core::Behaviour, public Common::GameBoardDisplay {
public:
    static constexpr float FONT_SIZE_TIME = 200.0f; // the limit text of a level against the clock
    static constexpr float ENTRY_SCALE_FEW_GOALS = 0.95f; // fewer than three goal entries
    static constexpr float ENTRY_SCALE_MANY_GOALS = 0.7f;

    Core::Node* goalGroup = nullptr;         // its children are the local player's goal entries
    Core::Node* opponentGoalGroup = nullptr; // its children are the opponent's goal entries
    Core::Node* multiplayerGroup = nullptr;  // the part of the display that only a duel shows
    Core::Node* singlePlayerGoalLabel = nullptr;
    Core::Node* multiplayerGoalGroupPosition = nullptr; // where goalGroup stands in a duel
    Core::Canvas* gameUICanvas = nullptr;
    bool opponentEnabled = false;
    Core::Text* limitTitleText = nullptr;
    Core::Text* limitText = nullptr;
    Core::Text* scoreText = nullptr;
    ProgressBar* progressBar = nullptr;
    // One goal entry, kept inactive in the display's tree; the entries are copies of it.
    Core::Node* goalTemplate = nullptr;
    Core::Node* scoreGoalItem = nullptr; // the score goal beside other goals
    Core::Text* scoreGoalItemText = nullptr;
    Core::Node* scoreGoalOnlyItem = nullptr; // the score goal when it is the only one
    Core::Text* scoreGoalOnlyItemText = nullptr;
    Core::Node* turnItem = nullptr;
    Core::Text* turnText = nullptr;
    Core::Color myTurnTextColor{0.2f, 0.75f, 0.25f, 1.0f};
    Core::Color opponentTurnTextColor{0.9f, 0.25f, 0.2f, 1.0f};
    Core::Node* reconnectingNotice = nullptr; // shown while this client rejoins its duel
    static constexpr std::string_view RECONNECTING_TEXT = "Reconnecting ...";
    Core::Image* topBarBoundsSrite = nullptr;
    Core::Image* bottomBarBoundsSprite = nullptr;

    // A plain layout under `canvas` (a node with a Canvas): the top bar with the limit, the
    // goals, the score and its bar, the turn label and the duel's part, and the bottom bar. The
    // pictures are looked up in `sprites`, which must outlive the display.
    static GameUi& Build(Core::Node& canvas, const Core::SpriteCatalogue& sprites);

    // Built by its layout, not copied.
    std::unique_ptr<Core::Attachment> Clone() const override { return nullptr; }

    void SetLimitType(Common::LimitType type) override;
    void SetLimit(int amount) override;
    void SetLimit(std::string_view amount) override;
    void SetScore(int score) override;
    // Shows the score goal in its item and one entry per goal to collect in each group.
    void SetGoals(const std::vector<std::unique_ptr<Common::Goal>>& goals,
                  bool scaleImages) override;
    void SetTurnMode(bool turnModeOn) override;
    void SetTurn(bool myTurn) override;
    // Shows or hides the notice that the connection to the duel is being made again.
    void ShowReconnecting(bool shown);
    void InitializeProgressBar(int score1, int score2, int score3) override;
    void SetProgressBar(int score) override;
    void UpdateGoals(const Common::GameState& state) override;
    void UpdateOpponentGoals(const Common::GameState& state) override;
    float GetOccupiedHeight() const override;
    float GetOccupiedTopHeight() const override;
    Core::Vector3 GetGoalGroupPosition() const override;
    Core::Vector3 GetOpponentGoalGroupPosition() const override;

private:
    // The world point under the centre of an element of the canvas.
    Core::Vector3 WorldCentreOf(const Core::Node* group) const;
};

} // namespace Tessel::Game::UI
