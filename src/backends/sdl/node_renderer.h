// Draws the frame's list of pictures and texts with SDL: each sprite rasterised from its SVG at
// the size it shows at, each text written in the desktop's font, and the frame composed on the
// window's renderer.
#pragma once

#include "backends/frontend/look_animator.h"
#include "backends/frontend/scene_draw_list.h"
#include "backends/sdl/frame_compositor.h"
#include "core/geometry.h"

#include <SDL.h>
#include <optional>
#include <vector>

namespace Tessel::Core {
class Engine;
class SceneManager;
} // namespace Tessel::Core

namespace Tessel::Platform::Sdl {

class SpriteTextures;
class TextTextures;

class NodeRenderer {
public:
    // `keepsFrame`: whether the renderer's target still holds the last frame when the next one
    // begins, so that only what changed needs drawing again.
    NodeRenderer(SDL_Renderer& renderer, SpriteTextures& sprites, TextTextures& texts,
                 Frontend::LookAnimator& looks, bool keepsFrame = false);

    // Where the pieces that are drawn only inside a mask may show, and the mask's openings, in
    // world units (see SceneDrawList::SetWorldMask).
    void SetWorldMask(std::optional<Core::Rect> mask, std::vector<Core::Rect> openings = {}) {
        list_.SetWorldMask(mask, std::move(openings));
    }
    // The colour behind everything.
    void SetBackground(SDL_Color color) { compositor_.SetBackground(color); }
    // Lays the canvases out and draws everything active over the background.
    void Draw(Core::Engine& engine, Core::SceneManager& scenes);
    // The target lost what it showed; the next frame is drawn whole.
    void Invalidate() { compositor_.Invalidate(); }
    const FrameCompositor& Compositor() const { return compositor_; }

private:
    // Adds the item to the frame with its picture made, and a text field's caret after its
    // text; nothing when there is no picture to draw.
    void Resolve(const Frontend::DrawItem& item);

    SpriteTextures& sprites_;
    TextTextures& texts_;
    Frontend::SceneDrawList list_;
    std::vector<DrawItem> frame_;
    FrameCompositor compositor_;
};

} // namespace Tessel::Platform::Sdl
