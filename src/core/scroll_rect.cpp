/*
 * Scrolls by changing the content's layout offset rather than its rectangle: drags and set
 * positions both become a shift that MoveContent clamps on each chosen axis, adds to the offset
 * and applies through Relayout. The shift is worked out from the stored rectangles, so viewport
 * and content must have been laid out before.
 */
#include "core/scroll_rect.h"

#include <algorithm>

namespace Tessel::Core {
namespace {

// The part of `offset` along one axis that keeps the content covering the viewport; nothing for
// content no larger than the viewport.
float ClampedOffset(float contentStart, float contentSize, float viewStart, float viewSize,
                    float offset) {
    if (contentSize <= viewSize) {
        return 0.0f;
    }
    // The content may start anywhere from where the far edges meet to the viewport's own start:
    // for a view of 100 at 0 and content of 300, from -200 to 0. With the content at -150, a shift
    // of -80 is cut to -50.
    const float lowest = viewStart + viewSize - contentSize;
    return std::clamp(contentStart + offset, lowest, viewStart) - contentStart;
}

float Normalized(float contentStart, float contentSize, float viewStart, float viewSize) {
    const float range = contentSize - viewSize;
    // The test also keeps a range of zero from being divided by. With the view at 0, content at
    // -50 and a range of 200, the result is 0.25.
    return range > 0.0f ? std::clamp((viewStart - contentStart) / range, 0.0f, 1.0f) : 0.0f;
}

} // namespace

Vector2 ScrollRect::GetNormalizedPosition() const {
    if (!content) {
        return {};
    }
    const Rect& view = GetNode().rect;
    const Rect& area = content->rect;
    return {Normalized(area.x, area.width, view.x, view.width),
            Normalized(area.y, area.height, view.y, view.height)};
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
    if (!content) {
        return;
    }
    const Rect& view = GetNode().rect;
    const Rect& area = content->rect;
    // For content smaller than the viewport the difference is negative, but ClampedOffset then
    // turns the shift into 0.
    const float x = view.x - std::clamp(position.x, 0.0f, 1.0f) * (area.width - view.width);
    const float y = view.y - std::clamp(position.y, 0.0f, 1.0f) * (area.height - view.height);
    MoveContent({x - area.x, y - area.y}, true, true);
}

void ScrollRect::SetVerticalNormalizedPosition(float position) {
    SetNormalizedPosition({GetNormalizedPosition().x, position});
}

void ScrollRect::OnDrag(const PointerEventData& event) {
    if (event.button != PointerButton::Primary) {
        return;
    }
    MoveContent(event.delta, horizontal, vertical);
}

void ScrollRect::MoveContent(Vector2 offset, bool alongX, bool alongY) {
    RectLayout* transform = content ? content->Find<RectLayout>() : nullptr;
    if (!transform) {
        return;
    }
    const Rect& view = GetNode().rect;
    const Rect& area = content->rect;
    Vector2 applied;
    if (alongX) {
        applied.x = ClampedOffset(area.x, area.width, view.x, view.width, offset.x);
    }
    if (alongY) {
        applied.y = ClampedOffset(area.y, area.height, view.y, view.height, offset.y);
    }
    transform->offset = transform->offset + applied;
    Relayout(*content);
}

} // namespace Tessel::Core
