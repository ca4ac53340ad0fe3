// What an interface element shows: a picture or a text, drawn over its laid-out rectangle with
// its node's colour and opacity. A graphic that is a raycast target catches the pointer, for its
// own element or the nearest one above it that handles pointers.
#pragma once

#include "core/geometry.h"
#include "core/node.h"

#include <string>
#include <string_view>

namespace Tessel::Core {

class Graphic : public Attachment {
public:
    bool raycastTarget = true;

    Color GetColor() const { return GetNode().color; }
    void SetColor(Color color) { GetNode().color = color; }
    float GetOpacity() const { return GetNode().color.a; }
    void SetOpacity(float opacity) { GetNode().color.a = opacity; }

protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;
    Graphic& operator=(const Graphic&) = default;
};

// A picture: its node's sprite, or a plain rectangle of its colour when the sprite has no name.
class Image final : public Graphic {
public:
    std::unique_ptr<Attachment> Clone() const override;

    const Sprite& GetSprite() const { return GetNode().sprite; }
    void SetSprite(const Sprite& sprite) { GetNode().sprite = sprite; }
    // Sizes the element to its sprite (a sprite on a canvas measures in canvas units).
    void SetNativeSize();
};

enum class TextAlignment {
    Left,   // lines start at the left edge
    Center, // lines are centred
    Right,  // lines end at the right edge
};

// A text: its node's text, centred vertically in the element.
class Text final : public Graphic {
public:
    float fontSize = 48.0f; // canvas units
    TextAlignment alignment = TextAlignment::Center;
    // A secret such as a password: drawn as one dot a character, never as itself.
    bool obscured = false;
    // The text field's caret, drawn after the text while it is shown.
    bool caretShown = false;

    std::unique_ptr<Attachment> Clone() const override;

    const std::string& GetText() const { return GetNode().text; }
    void SetText(std::string_view text) { GetNode().text.assign(text); }
};

} // namespace Tessel::Core
