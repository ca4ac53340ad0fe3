/*
 * Fires the animator's trigger and starts a sequence that waits spinTime before notifying the
 * pop-up; the wait follows the clock, not the animator's state.
 */
#include "game/ui/spin_wheel.h"

#include "core/node.h"

namespace Tessel::Game::UI {

void SpinWheel::Spin(std::string_view trigger) {
    if (wheelAnimator) {
        wheelAnimator->SetTrigger(trigger);
    }
    StartSequence(SpinToEnd());
}

Core::Sequence SpinWheel::SpinToEnd() {
    co_await Core::Wait(spinTime);
    OnSpinWheelAnimationFinished();
}

void SpinWheel::OnSpinWheelAnimationFinished() {
    if (popup) {
        popup->OnSpinWheelAnimationFinished();
    }
}

} // namespace Tessel::Game::UI
