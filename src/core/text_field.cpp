/*
 * Edits UTF-8 text by whole characters and manages focus, caret and placeholder. Type and Erase
 * build a new string and pass it to SetText, which applies the limit, updates the label and
 * announces a change. The engine's keyboard holds the one focused field, so Focus and Blur change
 * that first and then refresh what depends on it.
 */
#include "core/text_field.h"

#include "core/engine.h"
#include "core/graphic.h"

namespace Tessel::Core {
namespace {

bool IsContinuationByte(char byte) {
    // Bytes after the first in a UTF-8 character have 10 as their top two bits: 0xA9 & 0xC0 is
    // 0x80.
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The length in bytes of the UTF-8 character that starts at `at`.
std::size_t CharacterLength(std::string_view text, std::size_t at) {
    // Takes the first byte whatever it is, so callers always advance. For the bytes C3 A9 the
    // result is 2.
    std::size_t end = at + 1;
    while (end < text.size() && IsContinuationByte(text[end])) {
        ++end;
    }
    return end - at;
}

bool IsControl(std::string_view character) {
    const auto first = static_cast<unsigned char>(character.front());
    // The character must not be empty, since front() is read before the size is tested.
    return character.size() == 1 && (first < 0x20 || first == 0x7F);
}

} // namespace

int CharacterCount(std::string_view text) {
    int count = 0;
    for (const char byte : text) {
        // Counts the bytes that begin a character, so "n" followed by C3 A9 is three bytes but two
        // characters.
        count += IsContinuationByte(byte) ? 0 : 1;
    }
    return count;
}

TextField::~TextField() {
    Blur();
}

const std::string& TextField::GetText() const {
    // Static, so that the returned reference stays valid when there is no text component.
    static const std::string empty;
    return textComponent ? textComponent->GetText() : empty;
}

void TextField::SetText(std::string_view text) {
    if (!textComponent) {
        return;
    }
    std::string kept;
    int characters = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = CharacterLength(text, at);
        // A limit of zero or less means no limit. The cut falls between characters, never inside
        // one.
        if (characterLimit > 0 && characters >= characterLimit) {
            break;
        }
        kept.append(text.substr(at, length));
        ++characters;
        at += length;
    }
    // Compared after the cut: with a limit of 3 and "abc" shown, setting "abcd" announces nothing.
    if (kept == textComponent->GetText()) {
        return;
    }
    textComponent->SetText(kept);
    UpdatePlaceholder();
    onValueChanged.Invoke(kept);
}

bool TextField::IsFocused() const {
    return GetNode().GetEngine().keyboard.Focused() == this;
}

void TextField::Focus() {
    KeyboardFocus& keyboard = GetNode().GetEngine().keyboard;
    if (!interactable || !GetNode().IsLive() || keyboard.Focused() == this) {
        return;
    }
    if (TextField* previous = keyboard.Focused()) {
        // The previous field must blur while it still holds the focus; after SetFocused its Blur
        // would return early and leave its caret blinking.
        previous->Blur();
    }
    keyboard.SetFocused(this);
    ShowCaret(true);
    UpdatePlaceholder();
    blink_ = StartSequence(Blink());
}

void TextField::Blur() {
    KeyboardFocus& keyboard = GetNode().GetEngine().keyboard;
    if (keyboard.Focused() != this) {
        return;
    }
    // Cleared before UpdatePlaceholder, which reads IsFocused. The blinking stops before the caret
    // is hidden so that it cannot show it again.
    keyboard.SetFocused(nullptr);
    blink_.Stop();
    ShowCaret(false);
    UpdatePlaceholder();
}

void TextField::Type(std::string_view text) {
    if (!interactable || !textComponent) {
        return;
    }
    std::string typed = textComponent->GetText();
    int characters = CharacterCount(typed);
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = CharacterLength(text, at);
        const std::string_view character = text.substr(at, length);
        at += length;
        // Skipped characters do not count towards the limit.
        if (IsControl(character) || IsContinuationByte(character.front())) {
            continue;
        }
        if (characterLimit > 0 && characters >= characterLimit) {
            // The rest is dropped: with a limit of 5, typing "xyz" after "abcd" gives "abcdx".
            break;
        }
        typed.append(character);
        ++characters;
    }
    // Typing shows the caret at once, as a player expects while the keys go down.
    ShowCaret(IsFocused());
    // One call for the whole input, so listeners hear at most one change.
    SetText(typed);
}

void TextField::Erase() {
    if (!interactable || !textComponent || textComponent->GetText().empty()) {
        return;
    }
    std::string text = textComponent->GetText();
    std::size_t at = text.size() - 1;
    // Steps back to the character's first byte, so a two-byte letter is erased whole.
    while (at > 0 && IsContinuationByte(text[at])) {
        --at;
    }
    text.erase(at);
    SetText(text);
}

void TextField::Confirm() {
    if (interactable) {
        onSubmit.Invoke(GetText());
    }
}

void TextField::OnPointerDown(const PointerEventData& event) {
    if (event.button == PointerButton::Primary) {
        Focus();
    }
}

void TextField::OnReady() {
    UpdatePlaceholder();
}

void TextField::ShowCaret(bool shown) {
    if (textComponent) {
        textComponent->caretShown = shown;
    }
}

void TextField::UpdatePlaceholder() {
    if (placeholder) {
        // The hint shows only while the field is both empty and unfocused.
        placeholder->GetNode().SetLive(GetText().empty() && !IsFocused());
    }
}

Sequence TextField::Blink() {
    // Never ends by itself; Blur stops it through blink_.
    while (true) {
        co_await Wait(CARET_BLINK_TIME);
        if (textComponent) {
            textComponent->caretShown = !textComponent->caretShown;
        }
    }
}

} // namespace Tessel::Core
