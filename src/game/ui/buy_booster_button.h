// One button of the in-game booster bar: the booster's picture with the number the player owns,
// or a "more" sign when none is left; for a booster won in the level, the reward goal that wins
// it. A press applies the booster, or offers it in the shop or shows how it is won.
#pragma once

#include "core/behaviour.h"
#include "game/common/callback_list.h"
#include "game/common/enums.h"
#include "game/common/game_board_links.h"

#include <memory>

namespace Tessel::Core {
class Image;
class Node;
class ParticleSystem;
class Text;
struct Sprite;
} // namespace Tessel::Core

namespace Tessel::Game::Common {
class BoostersSystem;
class Goal;
class GameState;
} // namespace Tessel::Game::Common

namespace Tessel::Game::UI {

class BoosterBarScene;
class GoalUiElement;

class BuyBoosterButton final : public Core::Behaviour, public Common::GameBoardBoosterButton {
public:
    BuyBoosterButton() = default;
    BuyBoosterButton(const BuyBoosterButton&) = delete;
    BuyBoosterButton& operator=(const BuyBoosterButton&) = delete;
    ~BuyBoosterButton() override;

    Common::BoosterType boosterType = Common::BoosterType::Lollipop;
    BoosterBarScene* gameScene = nullptr; // the level scene; it outlives its bar
    Core::Node* amountGroup = nullptr;    // shown while the player owns some
    Core::Node* moreGroup = nullptr;      // shown while the player owns none
    Core::Text* amountText = nullptr;
    Core::Image* boosterImage = nullptr;
    Core::ParticleSystem* sparkleParticles = nullptr;
    Core::Node* goalElement = nullptr; // holds a goal display (a GoalUiElement)

    // Built by the bar's layout, not copied: a copy would share the subscription.
    std::unique_ptr<Core::Attachment> Clone() const override { return nullptr; }

    Common::BoosterType GetBoosterType() const override { return boosterType; }

    // Shows the goal display only for the boosters won in a level, and starts listening to the
    // player's booster inventory.
    void OnReady() override;

    void OnButtonPressed();
    // 0 shows the "more" sign; any other number is shown in the amount group.
    void UpdateAmount(int amount);
    // The inventory's notice: the button's own type shows its new amount, and sparkles when it
    // went up.
    void OnBoosterAmountChanged(Common::BoosterType type, int amount, bool boostersIncreased);
    void SetIcon(const Core::Sprite& sprite);
    // Shows the goal display with the reward goal; the goal stays the level's.
    void SetGoal(Common::Goal* goal);
    void UpdateGoal(const Common::GameState& state);
    // Forgets the goal shown, whose level may be gone: until the next SetGoal the display is
    // not refreshed.
    void ClearGoal();

private:
    GoalUiElement* GoalDisplay() const;

    Common::BoostersSystem* inventory_ = nullptr; // the one subscribed to, if any
    Common::Subscription subscription_;
    bool hasGoal_ = false; // the goal display shows a goal of the current level
};

} // namespace Tessel::Game::UI
