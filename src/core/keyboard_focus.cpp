/*
 * Passes keyboard input on through a pointer that TextField sets as a friend; while it is null,
 * input is dropped.
 */
#include "core/keyboard_focus.h"

#include "core/text_field.h"

namespace Tessel::Core {

void KeyboardFocus::Type(std::string_view text) {
    if (focused_) {
        focused_->Type(text);
    }
}

void KeyboardFocus::Erase() {
    if (focused_) {
        focused_->Erase();
    }
}

void KeyboardFocus::Confirm() {
    if (focused_) {
        focused_->Confirm();
    }
}

} // namespace Tessel::Core
