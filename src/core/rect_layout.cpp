/*
 * Turns anchors, pivot, offset and extra size into rectangles and pushes them down a node tree.
 * LayoutRects writes a node's `rect` before it visits the children, since each child is computed
 * from the rectangle just given to its parent. Relayout restarts that walk at one node from its
 * parent's stored rectangle, so the parent must have been laid out first; CurrentRect does the
 * same sum but writes nothing.
 */
#include "core/rect_layout.h"

namespace Tessel::Core {

std::unique_ptr<Attachment> RectLayout::Clone() const {
    return std::make_unique<RectLayout>(*this);
}

void RectLayout::Stretch() {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    pivot = {0.5f, 0.5f};
    offset = {};
    extraSize = {0.0f, 0.0f};
}

Rect RectLayout::ComputeRect(const Rect& parent) const {
    const float anchorLeft = parent.x + parent.width * anchorMin.x;
    const float anchorRight = parent.x + parent.width * anchorMax.x;
    const float anchorBottom = parent.y + parent.height * anchorMin.y;
    const float anchorTop = parent.y + parent.height * anchorMax.y;
    const float width = anchorRight - anchorLeft + extraSize.x;
    const float height = anchorTop - anchorBottom + extraSize.y;
    // With a parent 200 wide at x 0, both anchors 0.5, pivot 0.5, offset 10 and extra size 100,
    // the pivot lands at 110 and the rectangle runs from 60 to 160.
    const float pivotX = anchorLeft + (anchorRight - anchorLeft) * pivot.x + offset.x;
    const float pivotY = anchorBottom + (anchorTop - anchorBottom) * pivot.y + offset.y;
    return {pivotX - width * pivot.x, pivotY - height * pivot.y, width, height};
}

Vector2 RectLayout::PivotPoint() const {
    const Rect& rect = GetNode().rect;
    return {rect.x + rect.width * pivot.x, rect.y + rect.height * pivot.y};
}

void LayoutRects(Node& node, const Rect& rect) {
    node.rect = rect;
    for (const auto& child : node.Children()) {
        const RectLayout* transform = child->Find<RectLayout>();
        LayoutRects(*child, transform ? transform->ComputeRect(rect) : rect);
    }
}

void Relayout(Node& node) {
    const Rect parentRect = node.GetParent() ? node.GetParent()->rect : Rect{};
    const RectLayout* transform = node.Find<RectLayout>();
    LayoutRects(node, transform ? transform->ComputeRect(parentRect) : parentRect);
}

Rect CurrentRect(const Node& node) {
    const auto* layout = node.Find<RectLayout>();
    if (!layout) {
        return node.rect;
    }
    const Node* parent = node.GetParent();
    return layout->ComputeRect(parent ? parent->rect : Rect{});
}

} // namespace Tessel::Core
