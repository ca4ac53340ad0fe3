/*
 * Feeds queued pointer and key samples to the engine, one step's worth a call. A call works
 * through the queue until a touch begins, ends or has its end held back, and leaves the rest for
 * the next call. held_ carries the touch from call to call.
 */
#include "backends/frontend/touch_feed.h"

#include "core/engine.h"

namespace Tessel::Platform::Frontend {

void TouchFeed::BeforeStep(Core::Engine& engine, Core::PointerInput* pointers) {
    Core::TouchState& touch = engine.touch;
    touch.held = held_;
    bool moved = false;
    while (!queue_.empty()) {
        if (const auto* key = std::get_if<KeySample>(&queue_.front())) {
            // The copy outlives pop_front, which destroys the queued element that key points to.
            const KeySample typed = *key;
            queue_.pop_front();
            switch (typed.action) {
            case KeyAction::Type:
                engine.keyboard.Type(typed.text);
                break;
            case KeyAction::Erase:
                engine.keyboard.Erase();
                break;
            case KeyAction::Confirm:
                engine.keyboard.Confirm();
                break;
            }
            continue;
        }
        const PointerSample sample = std::get<PointerSample>(queue_.front());
        // Tested before the pop, so the release stays queued. With Down, Move, Up waiting, the
        // first call stops after Down, the second applies Move and leaves Up, and the third, where
        // moved starts false again, applies Up.
        if (sample.phase == PointerPhase::Up && moved && held_) {
            return; // the rules see where a held touch went before they see it end
        }
        queue_.pop_front();
        const bool primary = sample.button == Core::PointerButton::Primary;
        if (primary || sample.phase == PointerPhase::Move) {
            touch.screenPosition = {sample.position.x, sample.position.y, 0.0f};
        }
        switch (sample.phase) {
        case PointerPhase::Move:
            if (pointers) {
                pointers->PointerMove(sample.position);
            }
            moved = true;
            break;
        case PointerPhase::Down:
            if (pointers) {
                pointers->PointerDown(sample.button, sample.position);
            }
            // A second primary press during a touch still reaches the pointer input but starts no
            // new touch and does not end the step.
            if (primary && !held_) {
                held_ = true;
                touch.pressed = true;
                touch.held = true;
                return;
            }
            break;
        case PointerPhase::Up:
            if (pointers) {
                pointers->PointerUp(sample.button, sample.position);
            }
            if (primary && held_) {
                held_ = false;
                touch.released = true;
                touch.held = false;
                return;
            }
            break;
        }
    }
}

} // namespace Tessel::Platform::Frontend
