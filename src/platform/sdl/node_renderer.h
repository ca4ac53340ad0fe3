// Draws the node tree of the current scene and of the persistent objects: sprites of the world
// through the engine's orthographic camera, ordered by sorting order and then by their place in
// the tree, and every canvas in screen space scaled from its reference resolution, world first,
// then canvases drawn with the scene, then overlays. Pictures and texts take their node's colour
// and opacity, scale and rotation, plus the look that presentation animates.
#pragma once

#include "core/geometry.h"
#include "platform/sdl/affine.h"
#include "platform/sdl/frame_compositor.h"
#include "platform/sdl/look_animator.h"

#include <SDL.h>
#include <optional>
#include <string_view>
#include <vector>

namespace Tessel::Core {
class Canvas;
class Engine;
class Node;
class SceneManager;
} // namespace Tessel::Core

namespace Tessel::Platform::Sdl {

class SpriteTextures;
class TextTextures;

class NodeRenderer {
public:
    // Pixels of a pop-up's or button's rounded corner at the reference resolution.
    static constexpr float PANEL_CORNER = 28.0f; // canvas units

    // `keepsFrame`: whether the renderer's target still holds the last frame when the next one
    // begins, so that only what changed needs drawing again.
    NodeRenderer(SDL_Renderer& renderer, SpriteTextures& sprites, TextTextures& texts,
                 LookAnimator& looks, bool keepsFrame = false);

    // Where the pieces that are drawn only inside a mask may show, in world units; without it
    // they show everywhere.
    // Sprites drawn only outside the mask show beside it and in its openings, the parts of it
    // that hold nothing (a board's holes), in world units.
    void SetWorldMask(std::optional<Core::Rect> mask, std::vector<Core::Rect> openings = {}) {
        worldMask_ = mask;
        worldOpenings_ = std::move(openings);
    }
    // The colour behind everything.
    void SetBackground(SDL_Color color) { compositor_.SetBackground(color); }
    // Lays the canvases out and draws everything active over the background.
    void Draw(Core::Engine& engine, Core::SceneManager& scenes);
    // The target lost what it showed; the next frame is drawn whole.
    void Invalidate() { compositor_.Invalidate(); }
    const FrameCompositor& Compositor() const { return compositor_; }

private:
    using Item = DrawItem;
    struct CanvasBatch {
        const Core::Canvas* canvas = nullptr;
        int sequence = 0;
        std::vector<Item> items;
    };
    struct WorldContext {
        Affine transform;
        float opacity = 1.0f;
    };
    struct CanvasContext {
        Affine transform; // canvas units to canvas units
        float opacity = 1.0f;
        float scale = 1.0f; // screen pixels per canvas unit
        std::optional<SDL_Rect> clip;
        std::size_t batch = 0; // index in canvases_
    };

    // A world sprite's texture at its size at unit scale, and where its centre shows.
    struct Placed {
        SDL_Texture* texture = nullptr;
        std::uint64_t content = 0;
        SDL_FPoint centre{}; // screen pixels, top-left origin
        float width = 0.0f;  // screen pixels at unit scale
        float height = 0.0f; // screen pixels at unit scale
        int pixelWidth = 0;  // of the texture
        int pixelHeight = 0; // of the texture
    };

    // A sprite of `width` x `height` world units whose centre is at the world point (x, y).
    std::optional<Placed> Place(std::string_view sprite, float width, float height, float x,
                                float y);
    std::optional<Placed> Place(const Core::Node& node, const Affine& transform);
    // The placed picture, scaled and turned (degrees counter-clockwise) about its centre.
    void AddPlaced(const Placed& placed, float scaleX, float scaleY, float rotation,
                   SDL_Color color, Core::MaskInteraction mask, int order);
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
    bool OffScreen(const Item& item) const;
    // Works out where sprites drawn outside the world's mask show this frame.
    void OutsideTheMask();
    void AddCanvasBurst(const Core::Node& node, const CanvasContext& context, double age);
    // A canvas point in screen pixels from the top-left corner.
    SDL_FPoint CanvasToScreen(float x, float y, float scale) const;
    SDL_FPoint WorldToScreen(float x, float y) const;
    static SDL_Color ColorOf(const Core::Color& color, float opacity);

    SDL_Renderer& renderer_;
    SpriteTextures& sprites_;
    TextTextures& texts_;
    LookAnimator& looks_;
    std::optional<Core::Rect> worldMask_;
    std::optional<SDL_Rect> worldClip_;
    std::vector<Core::Rect> worldOpenings_;
    // Where the sprites drawn outside the mask show this frame, in screen pixels.
    std::vector<SDL_Rect> outsideClips_;
    // Camera and screen of the frame being drawn.
    float screenWidth_ = 0.0f;
    float screenHeight_ = 0.0f;
    float pixelsPerUnit_ = 1.0f;
    Core::Vector3 camera_;
    int sequence_ = 0;
    std::vector<Item> world_;
    std::vector<CanvasBatch> canvases_;
    std::vector<Item> frame_; // every item of the frame, in drawing order
    FrameCompositor compositor_;
};

} // namespace Tessel::Platform::Sdl
