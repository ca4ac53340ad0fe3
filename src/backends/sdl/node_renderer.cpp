/*
 * Turns the engine's draw list into compositor items and has them composed into a frame. Resolve
 * appends up to two items per list entry to the frame, with textures taken from the sprite and
 * text caches. These are bare pointers that must stay valid until Compose returns, so the caches
 * are told of the frame's end only afterwards.
 */
#include "backends/sdl/node_renderer.h"

#include "backends/sdl/sprite_textures.h"
#include "backends/sdl/text_textures.h"

#include <algorithm>
#include <cmath>

namespace Tessel::Platform::Sdl {

namespace {

// What a sprite rasterised at a size looks like, for telling frames apart.
std::uint64_t SpriteContent(std::string_view name, int width, int height) {
    // Width and height take separate halves, so 64 x 32 and 32 x 64 differ. The inner seed is 0
    // here and 1 for texts, which keeps a sprite and a text of the same name apart.
    return ContentKey(name, ContentKey(static_cast<std::uint64_t>(width) << 32 |
                                           static_cast<std::uint64_t>(height),
                                       0));
}

TextAlign AlignOf(Core::TextAlignment alignment) {
    switch (alignment) {
    case Core::TextAlignment::Left:
        return TextAlign::Left;
    case Core::TextAlignment::Right:
        return TextAlign::Right;
    // Any alignment other than left or right is drawn centred.
    default:
        return TextAlign::Center;
    }
}

} // namespace

// The lambda holds sprites by reference, so the sprite cache has to outlive the list that calls
// it.
NodeRenderer::NodeRenderer(SDL_Renderer& renderer, SpriteTextures& sprites, TextTextures& texts,
                           Frontend::LookAnimator& looks, bool keepsFrame)
    : sprites_(sprites), texts_(texts),
      list_(looks, [&sprites](std::string_view name) { return sprites.Has(name); }),
      compositor_(renderer, keepsFrame) {}

void NodeRenderer::Draw(Core::Engine& engine, Core::SceneManager& scenes) {
    frame_.clear();
    for (const Frontend::DrawItem& item : list_.Build(engine, scenes)) {
        Resolve(item);
    }
    compositor_.Compose(frame_, engine.screen.width, engine.screen.height);
    sprites_.EndFrame();
    texts_.EndFrame();
}

void NodeRenderer::Resolve(const Frontend::DrawItem& item) {
    DrawItem drawn;
    drawn.destination = {item.destination.x, item.destination.y, item.destination.w,
                         item.destination.h};
    drawn.angle = item.angle;
    drawn.color = {item.color.r, item.color.g, item.color.b, item.color.a};
    if (item.clip) {
        drawn.clip = SDL_Rect{item.clip->x, item.clip->y, item.clip->w, item.clip->h};
    }
    drawn.corner = item.corner;
    drawn.order = item.order;
    drawn.sequence = item.sequence;
    switch (item.kind) {
    case Frontend::DrawKind::Fill:
        drawn.kind = DrawKind::Fill;
        // Used only when the fill is turned. The content stays 0, as colour and placing already
        // tell fills apart.
        drawn.texture = sprites_.White();
        frame_.push_back(drawn);
        return;
    case Frontend::DrawKind::Text: {
        // The text is written inside its box, on the box's middle line, at its own size or as
        // much smaller as it needs to fit.
        const TextAlign align = AlignOf(item.align);
        const Frontend::ScreenRect& box = item.destination;
        // The box height is rounded and kept at 1 or more, so even a box 0.3 pixels high asks for
        // a usable size.
        const TextTexture rendered =
            texts_.GetFitted(item.name, item.pixelHeight, item.pixelWidth,
                             std::max(1, static_cast<int>(std::lround(box.h))), align);
        const auto textWidth = static_cast<float>(rendered.width);
        const auto textHeight = static_cast<float>(rendered.height);
        const float middle = box.y + box.h / 2.0f;
        // For a box at x 100, 200 wide, and a text of 80, left is 160 when centred, 100 when
        // left-aligned and 220 when right-aligned.
        float left = box.x + (box.w - textWidth) / 2.0f;
        if (align == TextAlign::Left) {
            left = box.x;
        } else if (align == TextAlign::Right) {
            left = box.x + box.w - textWidth;
        }
        // Without a texture only the text is left out; a caret is still placed from the returned
        // sizes.
        if (rendered.texture) {
            DrawItem text = drawn;
            text.kind = DrawKind::Text;
            text.texture = rendered.texture;
            // Alignment takes the low 8 bits, the width starts at bit 8 and the height at bit 40.
            // The fitted size enters the fingerprint through the destination instead.
            text.content = ContentKey(
                item.name, ContentKey(static_cast<std::uint64_t>(item.pixelHeight) << 40 |
                                          static_cast<std::uint64_t>(item.pixelWidth) << 8 |
                                          static_cast<std::uint64_t>(align),
                                      1));
            text.destination = {left, middle - textHeight / 2.0f, textWidth, textHeight};
            frame_.push_back(text);
        }
        if (item.caret) {
            // A bar as tall as the font, just after the last character.
            const auto fontPixels = static_cast<float>(item.pixelHeight);
            // Stays at 2 pixels up to a 28-pixel font; a 42-pixel font gives 3.
            const float caretWidth = std::max(2.0f, fontPixels / 14.0f);
            DrawItem caret = drawn;
            caret.kind = DrawKind::Fill;
            caret.texture = sprites_.White();
            // After a line that stands alone; at the block's end after several lines.
            const auto line = static_cast<float>(rendered.lineWidth);
            float caretX = left + textWidth;
            // A negative lineWidth leaves the caret at the block's right edge. Centred in a box at
            // x 100, 200 wide, a line of 80 ends at 100 + 100 + 40 = 240.
            if (rendered.lineWidth >= 0 && align == TextAlign::Center) {
                caretX = box.x + box.w / 2.0f + line / 2.0f;
            } else if (rendered.lineWidth >= 0 && align == TextAlign::Left) {
                caretX = left + line;
            }
            caret.destination = {caretX + caretWidth / 2.0f, middle - fontPixels / 2.0f, caretWidth,
                                 fontPixels};
            // Added after the text, so it is drawn over it.
            frame_.push_back(caret);
        }
        return;
    }
    case Frontend::DrawKind::NineSlice:
    case Frontend::DrawKind::Picture:
        drawn.kind =
            item.kind == Frontend::DrawKind::NineSlice ? DrawKind::NineSlice : DrawKind::Picture;
        // If the texture's size differs from the destination's whole pixels, the compositor treats
        // the item as resampled and redraws it whole.
        drawn.texture = sprites_.Get(item.name, item.pixelWidth, item.pixelHeight);
        drawn.content = SpriteContent(item.name, item.pixelWidth, item.pixelHeight);
        if (drawn.texture) {
            frame_.push_back(drawn);
        }
        return;
    }
}

} // namespace Tessel::Platform::Sdl
