/*
 * Turns the node with a tween while a sequence of the same length waits, sets the exact final
 * angle and tells the pop-up. Spin stores both end angles before it starts either.
 */
#include "game/ui/spin_wheel.h"

#include "core/engine.h"
#include "core/node.h"
#include "core/tween.h"

#include <cmath>

namespace Tessel::Game::UI {

SpinWheel::~SpinWheel() {
    // The tween's callback captures `this`, so it must not outlive the wheel.
    GetNode().GetEngine().GetTweens().Kill(this);
}

float SpinWheel::RestingRotation(int segment, int segments) {
    return segments > 0 ? 360.0f * static_cast<float>(segment) / static_cast<float>(segments)
                        : 0.0f;
}

void SpinWheel::Spin(std::string_view trigger, int segment, int segments) {
    if (wheelAnimator) {
        wheelAnimator->SetTrigger(trigger);
    }
    Core::Node& wheel = GetNode();
    // Drops the whole turns of an earlier spin: a wheel resting at 1890 starts from 90, and so has
    // several turns ahead of it again.
    from_ = std::fmod(wheel.localRotation, 360.0f);
    to_ = RestingRotation(segment, segments) + 360.0f * static_cast<float>(FULL_TURNS);
    // The wheel slows as a thrown one does: its speed falls to nothing at the end.
    Core::Tweens& tweens = wheel.GetEngine().GetTweens();
    tweens.Kill(this);
    tweens.Value(
        0.0f, 1.0f, spinTime,
        [this](float progress) {
            const float left = 1.0f - progress;
            // At half the time `left` is 0.5, and 1 - 0.125 = 87.5 percent of the turn is done.
            GetNode().localRotation = from_ + (to_ - from_) * (1.0f - left * left * left);
        },
        Core::Easing::Linear, {}, this);
    StartSequence(SpinToEnd());
}

Core::Sequence SpinWheel::SpinToEnd() {
    co_await Core::Wait(spinTime);
    GetNode().localRotation = to_;
    OnSpinWheelAnimationFinished();
}

void SpinWheel::OnSpinWheelAnimationFinished() {
    if (popup) {
        popup->OnSpinWheelAnimationFinished();
    }
}

} // namespace Tessel::Game::UI
