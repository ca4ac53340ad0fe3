/*
 * Copies the two graphics through their copy constructors and fits a picture's element to its
 * sprite.
 */
#include "core/graphic.h"

#include "core/rect_transform.h"

namespace Tessel::Core {

std::unique_ptr<Component> Image::Clone() const {
    return std::make_unique<Image>(*this);
}

void Image::SetNativeSize() {
    RectTransform* transform = GetNode().GetComponent<RectTransform>();
    // A node without a RectTransform is left unchanged, and nothing is reported.
    if (!transform) {
        return;
    }
    const Sprite& sprite = GetSprite();
    transform->anchorMax = transform->anchorMin;
    transform->sizeDelta = {sprite.width, sprite.height};
}

std::unique_ptr<Component> Text::Clone() const {
    return std::make_unique<Text>(*this);
}

} // namespace Tessel::Core
