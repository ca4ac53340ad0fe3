// The wheel of the spin-wheel pop-up: it plays the spin towards the drawn segment and reports the
// end of the spin to its pop-up, which then hands out the prize.
#pragma once

#include "core/behaviour.h"
#include "core/sequence.h"

#include <memory>
#include <string_view>

namespace Tessel::Core {
class Animator;
}

namespace Tessel::Game::UI {

// What the wheel tells the pop-up it belongs to.
class SpinWheelOwner {
public:
    virtual void OnSpinWheelAnimationFinished() = 0;

protected:
    ~SpinWheelOwner() = default;
};

class SpinWheel final : public Core::Behaviour {
public:
    static constexpr double DEFAULT_SPIN_TIME = 4.0; // seconds

    std::unique_ptr<Attachment> Clone() const override { return nullptr; }

    SpinWheelOwner* popup = nullptr;
    Core::Animator* wheelAnimator = nullptr;
    double spinTime = DEFAULT_SPIN_TIME; // the length of the spin animation, seconds

    // Fires the segment's trigger and reports the end of the spin after spinTime.
    void Spin(std::string_view trigger);
    // The spin animation has ended: the pop-up hears it.
    void OnSpinWheelAnimationFinished();

private:
    Core::Sequence SpinToEnd();
};

} // namespace Tessel::Game::UI
