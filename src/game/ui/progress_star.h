// One star marker of the score bar: dark until its score is reached, then lit with a pop.
#pragma once

#include "core/behaviour.h"

namespace Tessel::Core {
class Animator;
class Image;
} // namespace Tessel::Core

namespace Tessel::Game::UI {

class ProgressStar final : public Core::Behaviour {
public:
    Core::Image* image = nullptr; // the marker's own image unless set otherwise
    Core::Sprite onSprite;
    Core::Sprite offSprite;
    Core::Animator* animator = nullptr; // the marker's own animator

    // A copy shows its sprites on its own node's image and animates with its own animator.
    std::unique_ptr<Core::Attachment> Clone() const override;
    // Takes the animator and shows the dark sprite.
    void OnCreated() override;

    // Lights the marker: its lit sprite and the animation trigger "Pop".
    void Activate();
    // Shows the dark sprite again, for another attempt at the level.
    void Deactivate();

private:
    // The marker's creation, done once before whichever comes first of waking and lighting.
    void EnsureCreated();

    bool created_ = false;
};

} // namespace Tessel::Game::UI
