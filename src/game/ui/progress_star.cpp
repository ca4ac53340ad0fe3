/*
 * Switches a marker between its dark and lit sprites, with each entry point running the one-time
 * setup first, so that a marker can be lit or darkened before OnCreated has run.
 */
#include "game/ui/progress_star.h"

#include "core/graphic.h"

namespace Tessel::Game::UI {

std::unique_ptr<Core::Attachment> ProgressStar::Clone() const {
    auto copy = std::make_unique<ProgressStar>();
    copy->onSprite = onSprite;
    copy->offSprite = offSprite;
    return copy;
}

void ProgressStar::EnsureCreated() {
    if (created_) {
        return;
    }
    // Keeps a later OnCreated from putting the dark sprite back on a marker that is already lit.
    created_ = true;
    if (!image) {
        image = GetNode().Find<Core::Image>();
    }
    animator = GetNode().Find<Core::Animator>();
    if (image) {
        image->SetSprite(offSprite);
    }
}

void ProgressStar::OnCreated() {
    EnsureCreated();
}

void ProgressStar::Activate() {
    EnsureCreated();
    if (image) {
        image->SetSprite(onSprite);
    }
    if (animator) {
        animator->SetTrigger("Pop");
    }
}

void ProgressStar::Deactivate() {
    EnsureCreated();
    if (image) {
        image->SetSprite(offSprite);
    }
}

} // namespace Tessel::Game::UI
