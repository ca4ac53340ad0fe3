// Small builders for the plain layouts of pop-ups: a centred box with an animator, texts and
// buttons placed by their centre relative to the box's centre. A front end may register pop-ups
// with layouts of its own; the behaviour stays the same.
#pragma once

#include "core/rect_transform.h"

#include <memory>
#include <string>
#include <string_view>

namespace Tessel::Core {

class AnimatedButton;
class Engine;
class Node;
class Text;

namespace PopupLayout {

// A box of `size` canvas units at the centre of its parent, with a white image (which catches
// the pointer) and an animator for the "Close" and "Pressed" animations.
std::unique_ptr<Node> Box(Engine& engine, std::string name, Vector2 size);
// A text child of `parent` centred at `centre`.
Text& Label(Node& parent, std::string name, Vector2 centre, Vector2 size, float fontSize);
// A button child of `parent` centred at `centre`, with an image, an animator and a label.
AnimatedButton& Button(Node& parent, std::string name, Vector2 centre, Vector2 size,
                       std::string_view label);

} // namespace PopupLayout
} // namespace Tessel::Core
