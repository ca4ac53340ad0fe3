// The in-game booster bar: a row of booster buttons along the bottom of the level screen, showing
// the boosters the level allows, in type order, each with the number the player owns. A slot
// without a booster shows a lock.
#pragma once

#include "core/behaviour.h"
#include "core/node.h"
#include "game/common/enums.h"
#include "game/common/game_board_links.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Tessel::Core {
struct SpriteCatalogue;
}

namespace Tessel::Game::UI {

class BoosterBarScene;
class BuyBoosterButton;

class BoosterBar final : public Core::Behaviour, public Common::GameBoardBoosterBar {
public:
    static constexpr std::size_t NUM_BUTTONS = 4; // slots of the plain layout

    // The picture of one booster type.
    struct BoosterTypeSprite {
        Common::BoosterType boosterType = Common::BoosterType::Lollipop;
        Core::Sprite sprite;
    };

    std::vector<BuyBoosterButton*> buttons;
    std::vector<BoosterTypeSprite> boosterTypeIcons; // the first entry of a type counts
    std::vector<Core::Node*> lockedBoosters;         // one placeholder per button slot

    // A plain layout under `canvas` (a node with a Canvas): NUM_BUTTONS slots in a row at the
    // bottom of the screen, each a lock under a hidden button whose presses go to `scene`. The
    // pictures are looked up in `sprites`, which must outlive the bar; so must the scene.
    static BoosterBar& Build(Core::Node& canvas, const Core::SpriteCatalogue& sprites,
                             BoosterBarScene& scene);

    // Built by its layout, not copied.
    std::unique_ptr<Core::Attachment> Clone() const override { return nullptr; }

    // Shows a button for each booster the level allows, in type order, as far as the buttons
    // go; the buttons of the rewards a level hands out show their reward goals.
    void SetData(const Common::Level& level) override;
    // Refreshes the reward goals' progress from the tally.
    void UpdateBoosterGoals(const Common::GameState& state) override;

private:
    const Core::Sprite* IconOf(Common::BoosterType type) const;
};

} // namespace Tessel::Game::UI
