/*
 * Fades a subtree and switches its touch catching, working from one list of graphics that is
 * gathered at first use.
 */
#include "game/ui/fade_group.h"

#include "core/graphic.h"

namespace Tessel::Game::UI {

std::vector<FadeGroup::Member>& FadeGroup::Members() {
    // A flag, not an empty list, marks the search as done, so a group without graphics searches
    // once.
    if (!found_) {
        found_ = true;
        std::vector<Core::Graphic*> graphics;
        GetNode().FindAllBelow(graphics);
        for (Core::Graphic* graphic : graphics) {
            members_.push_back({graphic->GetNode().Reference(), graphic->GetOpacity()});
        }
    }
    return members_;
}

void FadeGroup::SetAlpha(float alpha) {
    alpha_ = alpha;
    for (const Member& member : Members()) {
        if (Core::Node* node = member.node.Get()) {
            if (auto* graphic = node->Find<Core::Graphic>()) {
                // Scales the remembered opacity, so fades don't add up: 0.5 at alpha 0.5 gives
                // 0.25, and alpha 1 restores 0.5.
                graphic->SetOpacity(member.opacity * alpha);
            }
        }
    }
}

void FadeGroup::SetBlocksTouches(bool block) {
    blocksTouches_ = block;
    for (const Member& member : Members()) {
        if (Core::Node* node = member.node.Get()) {
            if (auto* graphic = node->Find<Core::Graphic>()) {
                graphic->raycastTarget = block;
            }
        }
    }
}

} // namespace Tessel::Game::UI
