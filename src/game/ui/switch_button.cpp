/*
 * Builds a button whose icon changes sprite at each press, and finds that icon again from the
 * button alone. The swapper sits on a child node that holds the picture, which is why the lookup
 * goes through the children.
 */
#include "game/ui/switch_button.h"

#include "core/animated_button.h"
#include "core/graphic.h"
#include "core/node.h"
#include "core/popup_layout.h"
#include "core/sprite_swapper.h"

namespace Tessel::Game::UI {

Core::AnimatedButton& SwitchButton(Core::Node& parent, std::string name, Core::Vector2 centre,
                                   std::string_view onSprite, std::string_view offSprite) {
    constexpr Core::Vector2 SIZE{220.0f, 220.0f};
    // Sprite sizes are a hundredth of the layout's, so 220 becomes 2.2.
    const Core::Sprite on{std::string(onSprite), SIZE.x / 100.0f, SIZE.y / 100.0f};
    Core::AnimatedButton& button =
        Core::PopupLayout::Button(parent, std::move(name), centre, SIZE, "");
    // The icon starts with the "on" sprite, so a caller whose setting is off has to change it.
    Core::Image& image = Core::PopupLayout::Picture(button.GetNode(), "Icon", {}, SIZE, on);
    Core::SpriteSwapper& icon = image.GetNode().Attach<Core::SpriteSwapper>();
    icon.image = &image;
    icon.enabledSprite = on;
    icon.disabledSprite = {std::string(offSprite), on.width, on.height};
    button.onClick.AddListener([&icon] { icon.SwapSprite(); });
    return button;
}

// Searches direct children only and returns the first swapper found, or null, which callers must
// expect.
Core::SpriteSwapper* SwitchIconOf(const Core::AnimatedButton* button) {
    if (!button) {
        return nullptr;
    }
    for (const auto& child : button->GetNode().Children()) {
        if (auto* icon = child->Find<Core::SpriteSwapper>()) {
            return icon;
        }
    }
    return nullptr;
}

} // namespace Tessel::Game::UI
