/*
 * Chooses which of two sprites the linked image shows; the image itself holds the current state.
 */
#include "core/sprite_swapper.h"

#include "core/graphic.h"

namespace Tessel::Core {

// The link to the image is not copied, so a clone does nothing until its own image is set.
std::unique_ptr<Attachment> SpriteSwapper::Clone() const {
    auto copy = std::make_unique<SpriteSwapper>();
    copy->enabledSprite = enabledSprite;
    copy->disabledSprite = disabledSprite;
    return copy;
}

void SpriteSwapper::SetEnabled(bool enabled) {
    if (image) {
        image->SetSprite(enabled ? enabledSprite : disabledSprite);
    }
}

void SpriteSwapper::SwapSprite() {
    if (image) {
        // Sprites are compared by name alone.
        const bool showsEnabled = image->GetSprite().name == enabledSprite.name;
        image->SetSprite(showsEnabled ? disabledSprite : enabledSprite);
    }
}

} // namespace Tessel::Core
