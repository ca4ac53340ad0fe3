// The button behind every tappable control: a tap plays its "Pressed" animation and runs its
// action 0.1 s later, and the button ignores further taps for 0.5 s, so a double tap never runs
// an action twice.
#pragma once

#include "core/behaviour.h"
#include "core/event.h"
#include "core/pointer_input.h"
#include "core/sequence.h"

namespace Tessel::Core {

class Animator;

class AnimatedButton final : public Behaviour, public PointerClickHandler {
public:
    static constexpr double BLOCK_TIME = 0.5;   // seconds without taps after a tap
    static constexpr double ACTION_DELAY = 0.1; // seconds from the tap to the action

    bool interactable = true;     // taps are ignored when false
    Event<> onClick;              // the action of the button
    Animator* animator = nullptr; // found at start; plays the press animation
    bool blockInput = false;      // set for BLOCK_TIME after each accepted tap

    // A copy keeps the settings, not the actions (which name the original's objects).
    std::unique_ptr<Attachment> Clone() const override;

    void OnReady() override;
    void OnPointerClick(const PointerEventData& event) override;
    // Only while the button is active: plays "Pressed" and runs the action ACTION_DELAY later.
    void Press();

private:
    Sequence UnblockInput();
    Sequence InvokeOnClick();
};

} // namespace Tessel::Core
