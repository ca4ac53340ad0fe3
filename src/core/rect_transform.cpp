/*
 * Turns anchors, pivot, offset and size into rectangles. ComputeRect does the arithmetic for one
 * element; LayoutRects applies it from a node downwards and stores the results, and CurrentRect
 * only measures. A parent's stored rectangle has to be up to date before its children are computed
 * from it.
 */
#include "core/rect_transform.h"

namespace Tessel::Core {

std::unique_ptr<Component> RectTransform::Clone() const {
    return std::make_unique<RectTransform>(*this);
}

void RectTransform::Stretch() {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    pivot = {0.5f, 0.5f};
    anchoredPosition = {};
    sizeDelta = {0.0f, 0.0f};
}

// In a parent 800 wide at x 0, default anchors meet at 400; a width of 100 and an offset of 50 put
// the pivot at 450 and the left edge at 400.
Rect RectTransform::ComputeRect(const Rect& parent) const {
    const float anchorLeft = parent.x + parent.width * anchorMin.x;
    const float anchorRight = parent.x + parent.width * anchorMax.x;
    const float anchorBottom = parent.y + parent.height * anchorMin.y;
    const float anchorTop = parent.y + parent.height * anchorMax.y;
    const float width = anchorRight - anchorLeft + sizeDelta.x;
    const float height = anchorTop - anchorBottom + sizeDelta.y;
    const float pivotX = anchorLeft + (anchorRight - anchorLeft) * pivot.x + anchoredPosition.x;
    const float pivotY = anchorBottom + (anchorTop - anchorBottom) * pivot.y + anchoredPosition.y;
    return {pivotX - width * pivot.x, pivotY - height * pivot.y, width, height};
}

Vector2 RectTransform::PivotPoint() const {
    const Rect& rect = GetNode().rect;
    return {rect.x + rect.width * pivot.x, rect.y + rect.height * pivot.y};
}

// The node's own rectangle is written before the children are visited, since theirs derive from
// it.
void LayoutRects(Node& node, const Rect& rect) {
    node.rect = rect;
    for (const auto& child : node.Children()) {
        const RectTransform* transform = child->GetComponent<RectTransform>();
        LayoutRects(*child, transform ? transform->ComputeRect(rect) : rect);
    }
}

void Relayout(Node& node) {
    const Rect parentRect = node.GetParent() ? node.GetParent()->rect : Rect{};
    const RectTransform* transform = node.GetComponent<RectTransform>();
    LayoutRects(node, transform ? transform->ComputeRect(parentRect) : parentRect);
}

// Reads the parent's stored rectangle and writes nothing, so a change further up shows only after
// a layout.
Rect CurrentRect(const Node& node) {
    const auto* layout = node.GetComponent<RectTransform>();
    if (!layout) {
        return node.rect;
    }
    const Node* parent = node.GetParent();
    return layout->ComputeRect(parent ? parent->rect : Rect{});
}

} // namespace Tessel::Core
