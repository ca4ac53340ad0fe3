// The node tree of the current scene and of the persistent objects as the list of what a frame
// draws, in drawing order: sprites of the world through the engine's orthographic camera,
// ordered by sorting order and then by their place in the tree, and every canvas in screen
// space scaled from its reference resolution, world first, then canvases drawn with the scene,
// then overlays. Pictures and texts take their node's colour and opacity, scale and rotation,
// plus the look that presentation animates. A front end turns each item into its own pictures:
// nothing here rasterises, measures a text or touches a screen.
#pragma once

#include "backends/frontend/affine.h"
#include "backends/frontend/look_animator.h"
#include "core/geometry.h"
#include "core/graphic.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tessel::Core {
class Canvas;
class Engine;
class Node;
class SceneManager;
} // namespace Tessel::Core

namespace Tessel::Platform::Frontend {

enum class DrawKind {
    Picture,   // a sprite rasterised at the item's pixel size, stretched over its rectangle
    NineSlice, // the panel picture with its corners kept, stretched over the rectangle
    Text,      // a text written inside the rectangle, its box
    Fill,      // a plain rectangle in the item's colour
};

struct ScreenRect {
    float x = 0.0f; // pixels from the screen's left edge
    float y = 0.0f; // pixels from the screen's top edge
    float w = 0.0f; // pixels
    float h = 0.0f; // pixels
};

struct PixelBox {
    int x = 0; // whole pixels from the screen's left edge
    int y = 0; // whole pixels from the screen's top edge
    int w = 0;
    int h = 0;
};

struct Rgba {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;
};

struct DrawItem {
    DrawKind kind = DrawKind::Picture;
    // The sprite of a picture or panel; the text of a text. Valid until the next frame is built.
    std::string_view name;
    int pixelWidth = 0;  // the picture's raster size; for a text, the width it wraps at
    int pixelHeight = 0; // the picture's raster size; for a text, its font's size in pixels
    Core::TextAlignment align = Core::TextAlignment::Center;
    ScreenRect destination; // the picture's rectangle, or the text's box
    double angle = 0.0;     // degrees clockwise, about the rectangle's centre
    Rgba color;
    std::optional<PixelBox> clip;
    float corner = 0.0f; // nine-slice corner, screen pixels
    bool caret = false;  // a text field's caret shows after the text
    int order = 0;       // sorting order of a world item
    int sequence = 0;    // place in the tree
};

class SceneDrawList {
public:
    // The panel's size and its corner in its own pixels; its middle is plain white.
    static constexpr int PANEL_PIXELS = 96;
    static constexpr int PANEL_PICTURE_CORNER = 32;
    // Pixels of a pop-up's or button's rounded corner at the reference resolution.
    static constexpr float PANEL_CORNER = 28.0f; // canvas units
    // The picture behind every pop-up box and button.
    static constexpr std::string_view PANEL_SPRITE = "UI/Panel";

    // `hasArt` tells whether a sprite name has a picture, so that boxes without the panel's
    // art are plain rectangles.
    SceneDrawList(LookAnimator& looks, std::function<bool(std::string_view)> hasArt);

    // Where the pieces that are drawn only inside a mask may show, in world units; without it
    // they show everywhere. Sprites drawn only outside the mask show beside it and in its
    // openings, the parts of it that hold nothing (a board's holes), in world units.
    void SetWorldMask(std::optional<Core::Rect> mask, std::vector<Core::Rect> openings = {}) {
        worldMask_ = mask;
        worldOpenings_ = std::move(openings);
    }
    // Lays the canvases out and lists everything active, in drawing order.
    const std::vector<DrawItem>& Build(Core::Engine& engine, Core::SceneManager& scenes);

private:
    struct CanvasBatch {
        const Core::Canvas* canvas = nullptr;
        int sequence = 0;
        std::vector<DrawItem> items;
    };
    struct WorldContext {
        Affine transform;
        float opacity = 1.0f;
    };
    struct CanvasContext {
        Affine transform; // canvas units to canvas units
        float opacity = 1.0f;
        float scale = 1.0f; // screen pixels per canvas unit
        std::optional<PixelBox> clip;
        std::size_t batch = 0; // index in canvases_
    };
    // A world sprite at its size at unit scale, and where its centre shows.
    struct Placed {
        std::string_view sprite;
        float centreX = 0.0f; // screen pixels, top-left origin
        float centreY = 0.0f; // screen pixels, top-left origin
        float width = 0.0f;   // screen pixels at unit scale
        float height = 0.0f;  // screen pixels at unit scale
        int pixelWidth = 0;   // of the raster
        int pixelHeight = 0;  // of the raster
    };

    // A sprite of `width` x `height` world units whose centre is at the world point (x, y).
    Placed Place(std::string_view sprite, float width, float height, float x, float y) const;
    Placed Place(const Core::Node& node, const Affine& transform) const;
    // The placed picture, scaled and turned (degrees counter-clockwise) about its centre.
    void AddPlaced(const Placed& placed, float scaleX, float scaleY, float rotation, Rgba color,
                   Core::MaskInteraction mask, int order);
    // The look of a node to draw in the tree being visited; nothing for an inactive node, or
    // for a canvas, which starts a batch of its own instead.
    std::optional<Look> Enter(Core::Node& node);
    void VisitWorld(Core::Node& node, const WorldContext& parent);
    void VisitCanvas(Core::Node& node, const CanvasContext& parent);
    void StartCanvas(Core::Node& node, Core::Canvas& canvas);
    void AddWorldSprite(const Core::Node& node, const Affine& transform, float opacity);
    void AddGhost(const LookAnimator::GhostLook& look);
    void AddBurst(const Core::Node& node, const Affine& transform, float opacity, double age);
    void AddCanvasGraphic(const Core::Node& node, const CanvasContext& context);
    // Whether an item would show nothing on the screen, within its clip: it is then neither
    // rasterised nor drawn.
    bool OffScreen(const DrawItem& item) const;
    // Works out where sprites drawn outside the world's mask show this frame.
    void OutsideTheMask();
    void AddCanvasBurst(const Core::Node& node, const CanvasContext& context, double age);
    // A canvas point in screen pixels from the top-left corner.
    void CanvasToScreen(float x, float y, float scale, float& screenX, float& screenY) const;
    void WorldToScreen(float x, float y, float& screenX, float& screenY) const;
    // Where the centre of a canvas element's rectangle shows, in screen pixels.
    void CanvasCentre(const Core::Node& node, const CanvasContext& context, float& screenX,
                      float& screenY) const;
    // Text that the frame's items refer to and no node holds: obscured texts, ghosts' names.
    std::string_view Keep(std::string text);
    static Rgba ColorOf(const Core::Color& color, float opacity);

    LookAnimator& looks_;
    std::function<bool(std::string_view)> hasArt_;
    std::optional<Core::Rect> worldMask_;
    std::optional<PixelBox> worldClip_;
    std::vector<Core::Rect> worldOpenings_;
    // Where the sprites drawn outside the mask show this frame, in screen pixels.
    std::vector<PixelBox> outsideClips_;
    // Camera and screen of the frame being built.
    float screenWidth_ = 0.0f;
    float screenHeight_ = 0.0f;
    float pixelsPerUnit_ = 1.0f;
    Core::Vector3 camera_;
    int sequence_ = 0;
    std::vector<DrawItem> world_;
    std::vector<CanvasBatch> canvases_;
    std::vector<DrawItem> frame_; // every item of the frame, in drawing order
    std::deque<std::string> kept_;
};

} // namespace Tessel::Platform::Frontend
