// A field the player types text into: a touch gives it the keyboard's focus, which a touch
// anywhere else takes away; while focused it shows a blinking caret after its text, takes typed
// characters up to its length limit, erases the last one with the erase key and confirms its
// text with the enter key. Its text lives in its text element, so holders read it there; a
// secret field's element is obscured and draws dots.
#pragma once

#include "core/behaviour.h"
#include "core/event.h"
#include "core/pointer_input.h"
#include "core/sequence.h"

#include <string>
#include <string_view>

namespace Tessel::Core {

class Text;

class TextField final : public Behaviour, public PointerDownHandler {
public:
    static constexpr double CARET_BLINK_TIME = 0.5; // seconds the caret is shown, then hidden

    TextField() = default;
    TextField(const TextField&) = delete;
    TextField& operator=(const TextField&) = delete;
    // A field that goes away gives up the focus.
    ~TextField() override;

    Text* textComponent = nullptr; // shows the text; the text is its node's
    Text* placeholder = nullptr;   // shown while the field is empty and not focused, if any
    int characterLimit = 0;        // characters at most; 0: no limit
    bool interactable = true;      // a field that is not takes neither focus nor text
    Event<const std::string&> onValueChanged; // the new text, after every change
    Event<const std::string&> onSubmit;       // the text, when the enter key confirms it

    std::unique_ptr<Attachment> Clone() const override { return nullptr; }

    const std::string& GetText() const;
    // Sets the text, cut to the length limit; tells onValueChanged when it changed.
    void SetText(std::string_view text);

    bool IsFocused() const;
    void Focus();
    void Blur();

    // Appends typed text, character by character until the limit; control characters are
    // dropped.
    void Type(std::string_view text);
    // Removes the last character.
    void Erase();
    // Tells onSubmit with the text.
    void Confirm();

    void OnPointerDown(const PointerEventData& event) override;
    void OnReady() override;
    void OnDormant() override { Blur(); }

private:
    void ShowCaret(bool shown);
    void UpdatePlaceholder();
    Sequence Blink();

    SequenceHandle blink_;
};

// The number of characters of a UTF-8 text (its code points).
int CharacterCount(std::string_view text);

} // namespace Tessel::Core
