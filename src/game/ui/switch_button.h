// The sound and music switches of the home screen and the pause pop-up: a button whose child
// carries an on/off icon (a SpriteSwapper) that flips with each tap.
#pragma once

#include "core/rect_layout.h"

#include <string>
#include <string_view>

namespace Tessel::Core {
class AnimatedButton;
class Node;
class SpriteSwapper;
} // namespace Tessel::Core

namespace Tessel::Game::UI {

// A square button child of `parent` centred at `centre`, with an icon child showing `onSprite`;
// tapping it flips the icon between `onSprite` and `offSprite`.
Core::AnimatedButton& SwitchButton(Core::Node& parent, std::string name, Core::Vector2 centre,
                                   std::string_view onSprite, std::string_view offSprite);
// The on/off icon on one of the button's children, or nothing.
Core::SpriteSwapper* SwitchIconOf(const Core::AnimatedButton* button);

} // namespace Tessel::Game::UI
