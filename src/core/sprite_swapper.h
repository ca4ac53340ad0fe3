// An on/off icon (the sound and music buttons): an image that shows one of two sprites.
#pragma once

#include "core/node.h"

namespace Tessel::Core {

class Image;

class SpriteSwapper final : public Attachment {
public:
    Sprite enabledSprite;
    Sprite disabledSprite;
    Image* image = nullptr;

    std::unique_ptr<Attachment> Clone() const override;

    // Shows the enabled sprite when true, the disabled one when false.
    void SetEnabled(bool enabled);
    // Shows the disabled sprite if the image shows the enabled one, else the enabled one.
    void SwapSprite();
};

} // namespace Tessel::Core
