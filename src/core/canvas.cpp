/*
 * The scale factor is worked out afresh from the engine's screen at each call, and size, point
 * conversion and layout all derive from it, so a new screen size takes effect at the next
 * UpdateLayout.
 */
#include "core/canvas.h"

#include "core/engine.h"

#include <cmath>

namespace Tessel::Core {

std::unique_ptr<Attachment> Canvas::Clone() const {
    return std::make_unique<Canvas>(*this);
}

float Canvas::ScaleFactor() const {
    if (scaleMode == CanvasScaleMode::PixelUnits || referenceSize.x <= 0.0f ||
        referenceSize.y <= 0.0f) {
        return 1.0f;
    }
    const Screen& screen = GetNode().GetEngine().screen;
    // An empty screen would put a zero into the logarithm; returning 1 keeps the divisions in Size
    // and ScreenToCanvas valid.
    if (screen.width <= 0 || screen.height <= 0) {
        return 1.0f;
    }
    const double widthScale = static_cast<double>(screen.width) / referenceSize.x;
    const double heightScale = static_cast<double>(screen.height) / referenceSize.y;
    const double match = static_cast<double>(heightWeight);
    // With scales of 2 and 0.5 and a weight of 0.5, the logarithms 1 and -1 cancel out and the
    // result is 1, where a plain mean would give 1.25.
    return static_cast<float>(
        std::exp2(std::log2(widthScale) * (1.0 - match) + std::log2(heightScale) * match));
}

Vector2 Canvas::Size() const {
    const Screen& screen = GetNode().GetEngine().screen;
    const float scale = ScaleFactor();
    return {static_cast<float>(screen.width) / scale, static_cast<float>(screen.height) / scale};
}

Vector2 Canvas::ScreenToCanvas(Vector2 screenPoint) const {
    const float scale = ScaleFactor();
    return {screenPoint.x / scale, screenPoint.y / scale};
}

void Canvas::UpdateLayout() {
    const Vector2 size = Size();
    LayoutRects(GetNode(), {0.0f, 0.0f, size.x, size.y});
}

} // namespace Tessel::Core
