/*
 * A click that gets past the checks starts the block timer and goes on to Press, and both timers
 * are sequences of the button, so they stop when it is destroyed.
 */
#include "core/animated_button.h"

#include "core/node.h"

namespace Tessel::Core {

std::unique_ptr<Attachment> AnimatedButton::Clone() const {
    auto copy = std::make_unique<AnimatedButton>();
    copy->interactable = interactable;
    return copy;
}

void AnimatedButton::OnReady() {
    animator = GetNode().Find<Animator>();
}

void AnimatedButton::OnPointerClick(const PointerEventData& event) {
    if (event.button != PointerButton::Primary || !interactable || blockInput) {
        return;
    }
    blockInput = true;
    StartSequence(UnblockInput());
    Press();
}

void AnimatedButton::Press() {
    // A direct call skips the interactable and blockInput checks: two calls on a live button run
    // the action twice.
    if (!GetNode().IsLive()) {
        return;
    }
    if (animator) {
        animator->SetTrigger("Pressed");
    }
    StartSequence(InvokeOnClick());
}

Sequence AnimatedButton::UnblockInput() {
    co_await Wait(BLOCK_TIME);
    blockInput = false;
}

Sequence AnimatedButton::InvokeOnClick() {
    co_await Wait(ACTION_DELAY);
    onClick.Invoke();
}

} // namespace Tessel::Core
