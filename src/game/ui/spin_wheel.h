// The wheel of the spin-wheel pop-up: it turns several times and slows down until the drawn
// segment stands under the pointer at the top, then reports the end of the spin to its pop-up,
// which then hands out the prize.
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
    static constexpr int FULL_TURNS = 5;             // whole turns before the last one

    SpinWheel() = default;
    SpinWheel(const SpinWheel&) = delete;
    SpinWheel& operator=(const SpinWheel&) = delete;
    ~SpinWheel() override;

    std::unique_ptr<Attachment> Clone() const override { return nullptr; }

    SpinWheelOwner* popup = nullptr;
    Core::Animator* wheelAnimator = nullptr;
    double spinTime = DEFAULT_SPIN_TIME; // the length of the spin animation, seconds

    // The turn, in degrees anticlockwise, that brings segment `segment` of `segments`, counted
    // clockwise from the top, under the pointer.
    static float RestingRotation(int segment, int segments);

    // Fires the segment's trigger, turns the wheel onto the segment, fast at first and slower
    // and slower, and reports the end of the spin after spinTime.
    void Spin(std::string_view trigger, int segment, int segments);
    // The spin animation has ended: the pop-up hears it.
    void OnSpinWheelAnimationFinished();

private:
    Core::Sequence SpinToEnd();

    float from_ = 0.0f; // degrees
    float to_ = 0.0f;   // degrees
};

} // namespace Tessel::Game::UI
