// Puts a frame's pictures on the screen in their drawing order. Where the target keeps the last
// frame's pixels (SDL's software renderer drawing into the window), only the screen's tiles whose
// pictures changed are drawn again: each tile keeps a fingerprint of everything drawn over it, in
// order, so a piece that moves, fades, changes order or goes redraws the tiles it left and the
// tiles it reached, and a board at rest costs almost nothing. A picture the renderer resamples
// (turned, or stretched from its texture's size) would be sampled differently where a tile's
// edge cuts it, so it is drawn again whole or not at all. Under a dimming panel over the whole
// screen (a pop-up's), what lies beneath is drawn once into a picture of its own while it stays
// the same, so that a panel fading in or out does not draw the board again each frame.
#pragma once

#include "backends/frontend/scene_draw_list.h"

#include <SDL.h>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace Tessel::Platform::Sdl {

enum class DrawKind {
    Picture,   // a texture stretched over the item's rectangle
    NineSlice, // the panel picture with corners kept, stretched over the rectangle
    Text,      // a rendered text at its own size
    Fill,      // a plain rectangle in the item's colour
};

struct DrawItem {
    DrawKind kind = DrawKind::Picture;
    SDL_Texture* texture = nullptr;
    // Tells the texture's pixels apart: two items with the same content and the same placing
    // draw the same pixels, whatever texture object holds them.
    std::uint64_t content = 0;
    SDL_FRect destination{}; // screen pixels, top-left origin
    double angle = 0.0;      // degrees clockwise, about the rectangle's centre
    SDL_Color color{255, 255, 255, 255};
    std::optional<SDL_Rect> clip;
    float corner = 0.0f; // nine-slice corner, screen pixels
    int order = 0;       // sorting order of a world item
    int sequence = 0;    // place in the tree
};

// A fingerprint of a text or name, for `DrawItem::content`.
std::uint64_t ContentKey(std::string_view text, std::uint64_t seed = 0);
std::uint64_t ContentKey(std::uint64_t value, std::uint64_t seed);

class FrameCompositor {
public:
    static constexpr int TILE = 32; // pixels
    // The panel picture's size and its corner, in its own pixels. Its middle is plain white.
    static constexpr int PANEL_PIXELS = Frontend::SceneDrawList::PANEL_PIXELS;
    static constexpr int PANEL_PICTURE_CORNER = Frontend::SceneDrawList::PANEL_PICTURE_CORNER;

    // `keepsFrame`: whether the target still holds the last frame's pixels when the next begins.
    FrameCompositor(SDL_Renderer& renderer, bool keepsFrame)
        : renderer_(renderer), keepsFrame_(keepsFrame) {}
    FrameCompositor(const FrameCompositor&) = delete;
    FrameCompositor& operator=(const FrameCompositor&) = delete;
    ~FrameCompositor();

    void SetBackground(SDL_Color color) { background_ = color; }
    // Draws the items in order over the background on a target of `width` x `height` pixels.
    void Compose(std::span<const DrawItem> items, int width, int height);
    // The target lost its pixels (a new surface, a window shown again): the next frame is drawn
    // whole.
    void Invalidate() {
        tiles_.clear();
        underPrint_.reset();
    }

    // Tiles drawn again by the last frame, and all the target's tiles.
    int RedrawnTiles() const { return redrawnTiles_; }
    int Tiles() const { return ((width_ + TILE - 1) / TILE) * ((height_ + TILE - 1) / TILE); }
    // Whether the last frame showed what lies under a dimming panel from its own picture.
    bool UsedBackdrop() const { return usedBackdrop_; }

private:
    // The pixels an item may touch, its clip applied; empty when it touches none.
    static SDL_Rect Bounds(const DrawItem& item);
    static std::uint64_t Fingerprint(const DrawItem& item);
    // Whether the renderer resamples the item's picture: turned, stretched to another size
    // than its texture's, or a panel stretched from its corners.
    static bool Resampled(const DrawItem& item);
    // The last item that dims the whole screen, with something under it; nothing without one.
    static std::optional<std::size_t> Backdrop(std::span<const DrawItem> items, int width,
                                               int height);
    // The items with what lies under the dimming panel at `backdrop` replaced by its picture,
    // drawn again only when it changed; the items as they are when it changed this frame.
    std::span<const DrawItem> WithBackdrop(std::span<const DrawItem> items, std::size_t backdrop,
                                           int width, int height);
    void DrawWhole(std::span<const DrawItem> items);
    void ReleaseBackdrop();
    // The rectangles of changed tiles, as runs along tile rows joined with equal runs below;
    // the tiles of a resampled picture that touches a changed one are changed with it.
    std::vector<SDL_Rect> ChangedRegions(std::span<const DrawItem> items, int width, int height);
    // Draws each item once, within its own clip.
    void DrawItems(std::span<const DrawItem> items);
    // Draws the items in order within the regions: each resampled one that is to be drawn
    // again whole, each other one clipped to every region it overlaps.
    void DrawRegions(std::span<const DrawItem> items, std::span<const SDL_Rect> regions);
    void Draw(const DrawItem& item, const std::optional<SDL_Rect>& clip);
    void SetClip(const std::optional<SDL_Rect>& clip);
    void Fill(const SDL_FRect& rectangle, SDL_Color color, SDL_BlendMode mode);

    SDL_Renderer& renderer_;
    bool keepsFrame_;
    SDL_Color background_{0, 0, 0, 255};
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint64_t> tiles_; // fingerprint of each tile of the last frame, row by row
    std::vector<std::uint64_t> next_;
    std::vector<SDL_Rect> bounds_; // of each item of the frame being composed
    std::vector<char> dirty_;      // each tile: whether it is drawn again
    std::vector<char> resampled_;  // each item: whether its picture is resampled
    std::vector<char> whole_;      // each item: a resampled picture drawn again whole
    // What lies under a dimming panel: its fingerprint in the last frame, and its picture.
    std::optional<std::uint64_t> underPrint_;
    SDL_Texture* under_ = nullptr;
    std::optional<std::uint64_t> underDrawn_; // the fingerprint the picture shows
    std::vector<DrawItem> overlaid_;
    bool usedBackdrop_ = false;
    bool underFailureReported_ = false;
    int redrawnTiles_ = 0;
    // The clip rectangle the renderer has, to set it only when it changes.
    std::optional<SDL_Rect> clip_;
    bool clipKnown_ = false;
};

} // namespace Tessel::Platform::Sdl
