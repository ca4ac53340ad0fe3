// The layout of an interface element inside its parent's rectangle: anchors (fractions of the
// parent's rectangle that the element's corners follow), a pivot (the element's own reference
// point, a fraction of its size), the pivot's offset from the anchors and the size beyond the
// anchors' span. Laying out writes each element's rectangle into its node's `rect`, in its
// canvas's units from the canvas's bottom-left corner.
#pragma once

#include "core/geometry.h"
#include "core/node.h"

namespace Tessel::Core {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    friend Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vector2 a, Vector2 b) = default;
};

class RectLayout final : public Attachment {
public:
    Vector2 anchorMin{0.5f, 0.5f}; // fractions of the parent's rectangle
    Vector2 anchorMax{0.5f, 0.5f}; // fractions of the parent's rectangle
    Vector2 pivot{0.5f, 0.5f};     // fraction of the element's own size
    Vector2 offset;                // canvas units from the anchors' reference point to the pivot
    Vector2 extraSize{100.0f, 100.0f}; // canvas units added to the anchors' span

    std::unique_ptr<Attachment> Clone() const override;

    // Covers the whole parent: anchors (0, 0) to (1, 1), centred pivot, no offset, no extra size.
    void Stretch();
    // The element's rectangle inside `parent`.
    Rect ComputeRect(const Rect& parent) const;
    // The pivot's place inside the element's laid-out rectangle (`rect` of its node).
    Vector2 PivotPoint() const;
};

// Sets `rect` of `node` and lays out its subtree inside it: a node with a RectLayout gets the
// rectangle computed from it within its parent's, a node without one its parent's rectangle.
void LayoutRects(Node& node, const Rect& rect);
// Lays out `node` again inside its parent's current rectangle, after its layout has changed.
void Relayout(Node& node);
// The element's rectangle as its layout gives it now, without waiting for the canvas's next
// layout (what is built and measured in the same frame); a node without a layout keeps its own.
Rect CurrentRect(const Node& node);

} // namespace Tessel::Core
