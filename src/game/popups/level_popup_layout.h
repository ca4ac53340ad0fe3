// Builders for the parts of the level pop-ups' plain layouts that the core's pop-up layout does
// not offer: pictures, groups of parts, the pair of avatar pictures and particle effects. Like
// the core's builders they place a part by its centre relative to its parent's centre.
#pragma once

#include "core/rect_layout.h"

#include <string>
#include <string_view>

namespace Tessel::Core {
class Image;
class Node;
class ParticleSystem;
} // namespace Tessel::Core

namespace Tessel::Game::Popups::LevelPopupLayout {

inline constexpr std::string_view GIRL_SPRITE = "UI/Girl";
inline constexpr std::string_view BOY_SPRITE = "UI/Boy";
inline constexpr std::string_view STAR_ENABLED_SPRITE = "UI/StarEnabled";
inline constexpr std::string_view STAR_DISABLED_SPRITE = "UI/StarDisabled";
inline constexpr std::string_view COIN_SPRITE = "UI/Coin";

// A picture child of `parent` centred at `centre`, showing the sprite of that name. It does not
// catch the pointer, so the buttons under it stay tappable.
Core::Image& Picture(Core::Node& parent, std::string name, Core::Vector2 centre, Core::Vector2 size,
                     std::string_view spriteName);
// An empty part that holds others, centred at `centre`.
Core::Node& Group(Core::Node& parent, std::string name, Core::Vector2 centre, Core::Vector2 size);
// A particle effect child of `parent` centred at `centre`.
Core::ParticleSystem& Particles(Core::Node& parent, std::string name, Core::Vector2 centre);

// The two avatar pictures, "Girl" and "Boy", in the same place: the pop-up shows one of them.
struct Avatars {
    Core::Node* girl = nullptr;
    Core::Node* boy = nullptr;
};
Avatars AvatarPictures(Core::Node& parent, Core::Vector2 centre);

} // namespace Tessel::Game::Popups::LevelPopupLayout
