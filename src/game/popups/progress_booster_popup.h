// The pop-up that shows how a booster is won in the level: the reward goals that hand it out,
// with the local player's progress towards them. A booster button opens it for a reward booster
// the player has none of, and for any booster pressed out of turn.
#pragma once

#include "core/json_record.h"
#include "game/popups/booster_popup.h"

#include <memory>
#include <string_view>

namespace Tessel::Core {
class Engine;
class PopupRegistry;
} // namespace Tessel::Core

namespace Tessel::Game::Common {
class Goal;
class GameState;
} // namespace Tessel::Game::Common

namespace Tessel::Game::Popups {

class ProgressBoosterPopup final : public BoosterPopup {
public:
    static constexpr std::string_view CLASS_NAME = "ProgressBoosterPopup";

    using BoosterPopup::BoosterPopup;

    Core::Text* boosterAmountText = nullptr;
    Core::Node* goalGroup = nullptr; // its children are the goal entries
    // One goal entry, kept inactive outside the goal group; each goal gets a copy of it.
    Core::Node* goalTemplate = nullptr;
    // The bar's button whose booster is shown; it belongs to the level scene, which outlives
    // its pop-ups.
    Common::GameBoardBoosterButton* buyButton = nullptr;

    // The booster, and how many one reward hands out.
    void SetBooster(Common::GameBoardBoosterButton& button) override;
    // An entry for every reward goal of the list that hands out the shown booster, in list
    // order. The goals stay the level's: the entries point at them.
    void SetGoals(const Core::FamilyList<Common::Goal>& goals);
    // Shows the tally's progress on every entry.
    void UpdateGoals(const Common::GameState& state);

    // A plain layout: a centred box with the booster's pictures, name and description, the
    // reward's size, the goal group with its entry template, and a close button. The goal
    // entries' pictures come from the services' sprites.
    static std::unique_ptr<Core::Node> Build(Core::Engine& engine,
                                             const Common::GameServices& services);
    static void Register(Core::PopupRegistry& registry, const Common::GameServices& services);
};

} // namespace Tessel::Game::Popups
