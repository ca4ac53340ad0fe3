// One goal of the level as the display, the goals pop-up and the end pop-ups show it: the goal's
// picture, the amount still missing, and a tick once it is met (or a cross, on an end pop-up, when
// it was not).
#pragma once

#include "core/behaviour.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace Tessel::Core {
class Animator;
class Engine;
class Image;
class Node;
class Text;
struct SpriteCatalogue;
} // namespace Tessel::Core

namespace Tessel::Game::Common {
class Goal;
class GameState;
} // namespace Tessel::Game::Common

namespace Tessel::Game::UI {

class GoalUiElement : public Core::Behaviour {
public:
    Core::Image* image = nullptr;     // the goal's picture; its node carries an animator
    Core::Text* amountText = nullptr; // its node carries an animator
    Core::Node* amountObject = nullptr;
    Core::Image* tickImage = nullptr; // its node carries an animator
    Core::Image* crossImage = nullptr;
    // Where the goals' pictures are looked up; without it every entry keeps its sprite.
    const Core::SpriteCatalogue* sprites = nullptr;

    // A template entry: the picture with the amount under it in a badge, and the tick and the
    // cross over the badge's corner, each part with the animator it needs.
    static std::unique_ptr<Core::Node> BuildTemplate(Core::Engine& engine,
                                                     const Core::SpriteCatalogue& sprites);

    // A copy shows the same goal with the same amounts on its own parts: those of the copied
    // node tree at the places the original's parts hold in the original's. Like every new entry
    // it starts not completed, with its tick and cross hidden.
    std::unique_ptr<Core::Attachment> Clone() const override;
    // Hides the tick and the cross.
    void OnCreated() override;

    bool IsCompleted() const { return isCompleted; }

    // Shows the goal: its picture and the amount to collect.
    virtual void Fill(Common::Goal* goal);
    // Shows how much of the goal the tally has met; once met it no longer changes.
    virtual void UpdateGoal(const Common::GameState& state);
    // Shows the tick when completed, the cross otherwise, in place of the amount.
    void SetCompletedTick(bool completed);

    Common::Goal* currentGoal = nullptr; // shared with the level; not owned
    int targetAmount = 0;
    int currentAmount = 0;

protected:
    // Carries this entry's goal, amounts, state and parts to `copy`; for subclasses' Clone.
    void CopyTo(GoalUiElement& copy) const;

    bool isCompleted = false;

private:
    // Child indices from the entry's node down to a part; empty for the entry's node itself.
    using PartPath = std::vector<std::size_t>;
    struct PartPaths {
        std::optional<PartPath> image;
        std::optional<PartPath> amountText;
        std::optional<PartPath> amountObject;
        std::optional<PartPath> tickImage;
        std::optional<PartPath> crossImage;
    };

    // The entry's creation, done once before whichever comes first of waking and being used (a
    // copy may be told its tick before it is woken): a copy finds its own parts, and the tick
    // and the cross are hidden.
    void EnsureCreated();
    // Writes the amount into its badge, which widens for a text of more than two characters
    // (a hundred pieces, "All") so that the text stays inside its outline.
    void ShowAmount(const std::string& amount);

    std::shared_ptr<const PartPaths> copiedParts_; // set on a copy until it has found its parts
    bool created_ = false;
};

} // namespace Tessel::Game::UI
