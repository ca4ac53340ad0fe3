#include "backends/web/canvas_renderer.h"

#include <emscripten.h>

namespace Tessel::Platform::Web {

namespace {

// clang-format off
EM_JS(int, WebHasArt, (const char* name, int length), {
    return Module.web.canvas.hasArt(UTF8ToString(name, length)) ? 1 : 0;
});
EM_JS(void, WebDrawBegin, (int r, int g, int b), { Module.web.canvas.begin(r, g, b); });
EM_JS(void, WebDrawEnd, (), { Module.web.canvas.end(); });
// One item of the frame: its kind, its sprite or text, its raster size (a text's wrap width
// and font size), its rectangle, turn and colour, its clip when `clipped`, and whether a text
// field's caret follows the text.
EM_JS(void, WebDrawItem, (int kind, const char* name, int length, int pixelWidth,
                          int pixelHeight, int align, float x, float y, float w, float h,
                          double angle, int r, int g, int b, int a, int clipped, int clipX,
                          int clipY, int clipW, int clipH, float corner, int caret), {
    Module.web.canvas.item(kind, UTF8ToString(name, length), pixelWidth, pixelHeight, align,
                           x, y, w, h, angle, r, g, b, a,
                           clipped ? [clipX, clipY, clipW, clipH] : null, corner, caret !== 0);
});
// clang-format on

} // namespace

CanvasRenderer::CanvasRenderer(Frontend::LookAnimator& looks)
    : list_(looks, [](std::string_view name) {
          return WebHasArt(name.data(), static_cast<int>(name.size())) != 0;
      }) {}

void CanvasRenderer::Draw(Core::Engine& engine, Core::SceneManager& scenes) {
    WebDrawBegin(background_.r, background_.g, background_.b);
    for (const Frontend::DrawItem& item : list_.Build(engine, scenes)) {
        const Frontend::PixelBox clip = item.clip.value_or(Frontend::PixelBox{});
        WebDrawItem(static_cast<int>(item.kind), item.name.data(),
                    static_cast<int>(item.name.size()), item.pixelWidth, item.pixelHeight,
                    static_cast<int>(item.align), item.destination.x, item.destination.y,
                    item.destination.w, item.destination.h, item.angle, item.color.r, item.color.g,
                    item.color.b, item.color.a, item.clip ? 1 : 0, clip.x, clip.y, clip.w, clip.h,
                    item.corner, item.caret ? 1 : 0);
    }
    WebDrawEnd();
}

} // namespace Tessel::Platform::Web
