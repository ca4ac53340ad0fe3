// The player's touch as the rules read it each frame. A front end fills it before each engine
// step from the mouse or the touch screen; the engine clears the press and release flags when the
// step ends, so each is seen in exactly one frame.
#pragma once

#include "core/geometry.h"

namespace Tessel::Core {

struct TouchState {
    bool pressed = false;   // the touch began in this frame
    bool released = false;  // the touch ended in this frame
    bool held = false;      // the finger or button is down
    Vector3 screenPosition; // pixels from the bottom-left corner of the screen
};

} // namespace Tessel::Core
