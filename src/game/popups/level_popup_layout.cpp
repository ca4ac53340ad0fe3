/*
 * Thin builders over the core's pop-up layout that the level pop-ups share, so that each places
 * its pictures, groups and effects in the same way.
 */
#include "game/popups/level_popup_layout.h"

#include "core/graphic.h"
#include "core/node.h"
#include "core/popup_layout.h"

#include <cstddef>
#include <vector>

namespace Tessel::Game::Popups::LevelPopupLayout {
Core::Image& Picture(Core::Node& parent, std::string name, Core::Vector2 centre, Core::Vector2 size,
                     std::string_view spriteName) {
    // The sprite gets the size in hundreds as well: a 260 by 360 picture passes 2.6 and 3.6.
    return Core::PopupLayout::Picture(parent, std::move(name), centre, size,
                                      {std::string(spriteName), size.x / 100.0f, size.y / 100.0f});
}

Core::Node& Group(Core::Node& parent, std::string name, Core::Vector2 centre, Core::Vector2 size) {
    return Core::PopupLayout::Element(parent, std::move(name), centre, size);
}

Core::ParticleSystem& Particles(Core::Node& parent, std::string name, Core::Vector2 centre) {
    return Core::PopupLayout::Element(parent, std::move(name), centre, {})
        .Attach<Core::ParticleSystem>();
}

Avatars AvatarPictures(Core::Node& parent, Core::Vector2 centre) {
    constexpr Core::Vector2 SIZE{260.0f, 360.0f};
    Avatars avatars;
    // Both pictures are left as built, one over the other, so the pop-up itself has to hide the
    // one not chosen.
    avatars.girl = &Picture(parent, "Girl", centre, SIZE, GIRL_SPRITE).GetNode();
    avatars.boy = &Picture(parent, "Boy", centre, SIZE, BOY_SPRITE).GetNode();
    return avatars;
}

} // namespace Tessel::Game::Popups::LevelPopupLayout
