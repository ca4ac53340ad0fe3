// Carries the player's pointer from the window to the engine: presses, moves and releases queue
// up as they arrive, and before each engine step the next of them become the engine's touch state
// and reach the interface's pointer input. A press and a release never share a step, so a click
// shorter than a step is still seen as a touch that began and then ended; nor do a held touch's
// moves and its release, so a quick flick is still seen reaching its end point while held.
#pragma once

#include "core/pointer_input.h"

#include <deque>

namespace Tessel::Core {
class Engine;
}

namespace Tessel::Platform::Frontend {

enum class PointerPhase {
    Down, // a button or finger went down
    Move, // the pointer moved, held or not
    Up,   // the button or finger came up
};

struct PointerSample {
    PointerPhase phase = PointerPhase::Move;
    Core::PointerButton button = Core::PointerButton::Primary;
    Core::Vector2 position; // pixels from the bottom-left corner of the screen
};

class TouchFeed {
public:
    void Push(const PointerSample& sample) { queue_.push_back(sample); }

    // Applies queued samples up to and including the first press or release of the primary
    // button (a release that follows moves waits for the next step), to the engine's touch state
    // and, when given, to the interface's pointer input.
    void BeforeStep(Core::Engine& engine, Core::PointerInput* pointers);

private:
    std::deque<PointerSample> queue_;
    bool held_ = false; // the primary button or finger is down
};

} // namespace Tessel::Platform::Frontend
