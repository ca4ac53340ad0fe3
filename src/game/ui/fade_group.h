// The opacity of a whole part of the interface, and whether that part catches touches. Every
// picture and text under the group is drawn at its own opacity times the group's alpha; while the
// group blocks touches, its graphics catch the pointer, so nothing under them can be tapped.
#pragma once

#include "core/node.h"

#include <memory>
#include <vector>

namespace Tessel::Game::UI {

class FadeGroup final : public Core::Attachment {
public:
    // The group remembers the opacities of its own tree's graphics, so a copied tree needs a group
    // of its own: the overlays that have one are built by their layout, not copied.
    std::unique_ptr<Core::Attachment> Clone() const override { return nullptr; }

    float GetAlpha() const { return alpha_; }
    // Sets the alpha, 0 (hidden) to 1 (as the graphics are drawn on their own).
    void SetAlpha(float alpha);
    bool BlocksTouches() const { return blocksTouches_; }
    void SetBlocksTouches(bool block);

private:
    struct Member {
        Core::NodeReference node;
        float opacity = 1.0f; // the graphic's own opacity
    };

    // The graphics of the subtree with their own opacities, found at the group's first use; the
    // group's parts are in place by then.
    std::vector<Member>& Members();

    float alpha_ = 1.0f;
    bool blocksTouches_ = false;
    std::vector<Member> members_;
    bool found_ = false;
};

} // namespace Tessel::Game::UI
