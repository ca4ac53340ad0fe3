// Carries the player's pointer and keys from the window to the engine: presses, moves, releases
// and typed keys queue up as they arrive, and before each engine step the next of them become the
// engine's touch state, reach the interface's pointer input and go to the focused text field, in
// the order they came, so that text typed after a touch goes to the field that touch focused. A
// press and a release never share a step, so a click shorter than a step is still seen as a touch
// that began and then ended; nor do a held touch's moves and its release, so a quick flick is still
// seen reaching its end point while held.
#pragma once

#include "core/pointer_input.h"

#include <deque>
#include <string>
#include <variant>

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

enum class KeyAction {
    Type,    // text typed
    Erase,   // the erase key
    Confirm, // the enter key
};

struct KeySample {
    KeyAction action = KeyAction::Type;
    std::string text; // UTF-8, for Type
};

class TouchFeed {
public:
    void Push(const PointerSample& sample) { queue_.emplace_back(sample); }
    void Push(KeySample sample) { queue_.emplace_back(std::move(sample)); }

    // Applies queued samples up to and including the first press or release of the primary
    // button (a release that follows moves waits for the next step), to the engine's touch state
    // and, when given, to the interface's pointer input; keys on the way go to the engine's
    // focused text field.
    void BeforeStep(Core::Engine& engine, Core::PointerInput* pointers);

private:
    std::deque<std::variant<PointerSample, KeySample>> queue_;
    bool held_ = false; // the primary button or finger is down
};

} // namespace Tessel::Platform::Frontend
