// Which text field the keyboard types into: at most one at a time per engine. A front end hands
// it what the player types (text, the erase key, the enter key); the focused field takes it,
// and with no field focused it goes nowhere.
#pragma once

#include <string_view>

namespace Tessel::Core {

class TextField;

class KeyboardFocus {
public:
    KeyboardFocus() = default;
    KeyboardFocus(const KeyboardFocus&) = delete;
    KeyboardFocus& operator=(const KeyboardFocus&) = delete;

    TextField* Focused() const { return focused_; }
    // Whether a field waits for text, so that a front end may show its on-screen keyboard.
    bool WantsText() const { return focused_ != nullptr; }

    // Text typed by the player, in UTF-8; control characters are not text and are dropped.
    void Type(std::string_view text);
    // The erase key: the character before the caret goes.
    void Erase();
    // The enter key: the field's text is confirmed.
    void Confirm();

private:
    friend class TextField;
    // A field taking the focus takes it from the one that had it.
    void SetFocused(TextField* field) { focused_ = field; }

    TextField* focused_ = nullptr;
};

} // namespace Tessel::Core
