// The pop-up that shows a level's goals as play is about to begin. It closes itself after a
// moment and then tells the level scene that opened it to start the game.
#pragma once

#include "core/json_record.h"
#include "core/popup.h"
#include "core/sequence.h"

#include <memory>
#include <string_view>

namespace Tessel::Core {
class Engine;
class Node;
class PopupRegistry;
class Text;
struct SpriteCatalogue;
} // namespace Tessel::Core

namespace Tessel::Game::Common {
class Goal;
}

namespace Tessel::Game::Popups {

class LevelGoalsPopup final : public Core::Popup {
public:
    static constexpr std::string_view CLASS_NAME = "LevelGoalsPopup";
    static constexpr double SHOW_TIME = 2.4; // seconds from its start to the start of play

    Core::Node* goalGroup = nullptr;
    // One goal entry, kept inactive outside the goal group; each goal gets a copy of it.
    Core::Node* goalTemplate = nullptr;
    Core::Node* scoreGoalGroup = nullptr;
    Core::Text* scoreGoalAmountText = nullptr;
    Core::Node* scoreGoalOnlyItem = nullptr;
    Core::Text* scoreGoalOnlyItemText = nullptr;

    // Tells onOpen, then waits SHOW_TIME, closes and starts the game of the level scene that
    // opened it, if a level scene did.
    void OnReady() override;
    // Shows an entry for every goal to collect and the score to reach. The goals stay the
    // level's: the entries point at them.
    void SetGoals(const Core::FamilyList<Common::Goal>& goals);

    // A plain layout: a centred box with a title, the goal group, both score goal items and the
    // goal entry template, whose pictures come from `sprites`, which outlives the pop-up.
    static std::unique_ptr<Core::Node> Build(Core::Engine& engine,
                                             const Core::SpriteCatalogue& sprites);
    static void Register(Core::PopupRegistry& registry, const Core::SpriteCatalogue& sprites);

private:
    Core::Sequence CloseAndStartGame();
};

} // namespace Tessel::Game::Popups
