// Draws the frame's list of pictures and texts on the page's canvas: the page rasterises each
// sprite's SVG at the size it shows at, writes texts in the browser's font, and keeps what it
// rasterised for the frames that follow.
#pragma once

#include "backends/frontend/look_animator.h"
#include "backends/frontend/scene_draw_list.h"
#include "core/geometry.h"

#include <optional>
#include <vector>

namespace Tessel::Core {
class Engine;
class SceneManager;
} // namespace Tessel::Core

namespace Tessel::Platform::Web {

class CanvasRenderer {
public:
    explicit CanvasRenderer(Frontend::LookAnimator& looks);

    // Where the pieces that are drawn only inside a mask may show, and the mask's openings, in
    // world units (see SceneDrawList::SetWorldMask).
    void SetWorldMask(std::optional<Core::Rect> mask, std::vector<Core::Rect> openings = {}) {
        list_.SetWorldMask(mask, std::move(openings));
    }
    // The colour behind everything.
    void SetBackground(Frontend::Rgba color) { background_ = color; }
    // Lays the canvases out and draws everything active over the background.
    void Draw(Core::Engine& engine, Core::SceneManager& scenes);

private:
    Frontend::SceneDrawList list_;
    Frontend::Rgba background_{0, 0, 0, 255};
};

} // namespace Tessel::Platform::Web
