#include "core/graphic.h"

#include "core/rect_layout.h"

namespace Tessel::Core {

std::unique_ptr<Attachment> Image::Clone() const {
    return std::make_unique<Image>(*this);
}

void Image::SetNativeSize() {
    RectLayout* transform = GetNode().Find<RectLayout>();
    if (!transform) {
        return;
    }
    const Sprite& sprite = GetSprite();
    transform->anchorMax = transform->anchorMin;
    transform->extraSize = {sprite.width, sprite.height};
}

std::unique_ptr<Attachment> Text::Clone() const {
    return std::make_unique<Text>(*this);
}

} // namespace Tessel::Core
