// Small builders for the plain layouts of pop-ups and screens: a centred box with an animator,
// elements, pictures, texts and buttons placed by their centre relative to their parent's centre. A
// front end may register pop-ups with layouts of its own; the behaviour stays the same.
#pragma once

#include "core/rect_layout.h"

#include <memory>
#include <string>
#include <string_view>

namespace Tessel::Core {

class AnimatedButton;
class Engine;
class Image;
class Node;
struct Sprite;
class Text;
class TextField;

namespace PopupLayout {

// A box of `size` canvas units at the centre of its parent, with a white image (which catches
// the pointer) and an animator for the "Close" and "Pressed" animations.
std::unique_ptr<Node> Box(Engine& engine, std::string name, Vector2 size);
// An empty element, child of `parent`, centred at `centre`: a group or a place to build in.
Node& Element(Node& parent, std::string name, Vector2 centre, Vector2 size);
// A picture child of `parent` centred at `centre`; it never catches the pointer.
Image& Picture(Node& parent, std::string name, Vector2 centre, Vector2 size, const Sprite& sprite);
// Places the children of `group` that have a layout side by side, centred, each as wide as it
// is scaled, so that they do not cover each other.
void ArrangeInRow(Node& group);
// A text child of `parent` centred at `centre`.
Text& Label(Node& parent, std::string name, Vector2 centre, Vector2 size, float fontSize);
// A button child of `parent` centred at `centre`, with an image, an animator and a label.
AnimatedButton& Button(Node& parent, std::string name, Vector2 centre, Vector2 size,
                       std::string_view label);

// A text field child of `parent` centred at `centre`: a pale box that takes the touch, its
// text (left to the field's `textComponent`) and a grey `placeholder` that says what to type.
TextField& Field(Node& parent, std::string name, Vector2 centre, Vector2 size, float fontSize,
                 std::string_view placeholder);

} // namespace PopupLayout
} // namespace Tessel::Core
