// The screen canvas: the root of an interface drawn in screen space. Its units are those of a
// reference resolution, a portrait phone of 1080 x 1920, scaled to the real screen by a weight
// between matching the width and matching the height; interface elements under it are laid out
// in those units.
#pragma once

#include "core/geometry.h"
#include "core/node.h"
#include "core/rect_layout.h"

namespace Tessel::Core {

enum class CanvasRenderMode {
    ScreenSpaceOverlay, // drawn over everything else, in sorting order among overlays
    ScreenSpaceCamera,  // drawn with the scene, by sorting order
};

enum class CanvasScaleMode {
    PixelUnits,     // one canvas unit is one screen pixel
    ScaleReference, // the reference resolution is scaled to the screen
};

class Canvas final : public Attachment {
public:
    static constexpr float REFERENCE_WIDTH = 1080.0f;  // canvas units
    static constexpr float REFERENCE_HEIGHT = 1920.0f; // canvas units

    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleReference;
    Vector2 referenceSize{REFERENCE_WIDTH, REFERENCE_HEIGHT};
    // 0 keeps the reference width on screen, 1 the reference height; in between, a weighted
    // mean of the two scales on a logarithmic scale.
    float heightWeight = 0.0f;
    int sortingOrder = 0;

    std::unique_ptr<Attachment> Clone() const override;

    // Screen pixels per canvas unit, for the engine's screen.
    float ScaleFactor() const;
    // The canvas's size in its own units.
    Vector2 Size() const;
    Vector2 ScreenToCanvas(Vector2 screenPoint) const;
    // Lays out every interface element under the canvas for the current screen.
    void UpdateLayout();
};

} // namespace Tessel::Core
