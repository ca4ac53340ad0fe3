/*
 * Turns a frame's list of draw items into renderer calls, either by clearing and drawing
 * everything or by repainting just the rectangles whose tile hashes differ from the last frame.
 * Compose drives it: it may swap the items under a dimming fill for a cached picture, then
 * measures the items, lets ChangedRegions hash and mark tiles, and passes the rectangles to
 * DrawRegions. The per-item vectors run parallel to the item span, so they must be rebuilt for the
 * very span that is drawn. The stored tile hashes describe the pixels on the target and are
 * replaced only after drawing.
 */
#include "backends/sdl/frame_compositor.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace Tessel::Platform::Sdl {

namespace {

// Pixels around an item's rectangle that filtering and rounding may still touch.
constexpr int BOUNDS_MARGIN = 1;
// Small enough that the margins and the difference of two clamped edges, at most 2,000,002, still
// fit an int.
constexpr float FAR_AWAY = 1e6f; // pixels

// Each step can be undone, so two different inputs never give the same output. Zero stays zero,
// but Combine adds a non-zero constant first.
std::uint64_t Mix(std::uint64_t value) {
    value ^= value >> 30;
    value *= 0xBF58476D1CE4E5B9ull;
    value ^= value >> 27;
    value *= 0x94D049BB133111EBull;
    value ^= value >> 31;
    return value;
}

// One call adds seed and value, so it treats them alike. Order counts once calls are chained,
// because the running key is mixed before the next value is added; that is how A under B hashes
// differently from B under A.
std::uint64_t Combine(std::uint64_t seed, std::uint64_t value) {
    return Mix(seed + 0x9E3779B97F4A7C15ull + value);
}

// Widened to 64 bits so that Fingerprint can shift one coordinate by 32 and pack two in a word.
// 0.0 and -0.0 differ here, which costs at most a needless redraw.
std::uint64_t Bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// Keeps the low 16 bits of each field; the unsigned cast stops a negative x or y from spreading
// ones over its neighbours, so -1 packs as 0xFFFF.
std::uint64_t Bits(const SDL_Rect& rect) {
    return (static_cast<std::uint64_t>(static_cast<std::uint16_t>(rect.x)) << 48) |
           (static_cast<std::uint64_t>(static_cast<std::uint16_t>(rect.y)) << 32) |
           (static_cast<std::uint64_t>(static_cast<std::uint16_t>(rect.w)) << 16) |
           static_cast<std::uint64_t>(static_cast<std::uint16_t>(rect.h));
}

std::uint64_t Bits(SDL_Color color) {
    return (static_cast<std::uint64_t>(color.r) << 24) |
           (static_cast<std::uint64_t>(color.g) << 16) |
           (static_cast<std::uint64_t>(color.b) << 8) | color.a;
}

// The height goes through an unsigned 32-bit cast so that it can never reach into the width's
// half.
std::uint64_t Bits(int width, int height) {
    return static_cast<std::uint64_t>(width) << 32 | static_cast<std::uint32_t>(height);
}

// Edges that only meet do not overlap: with x 0, w 32 against x 32, the test 32 < 0 + 32 fails.
bool Overlap(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Returns a zero size when the rectangles do not meet, so callers need to test only w and h.
SDL_Rect Intersection(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect both{0, 0, 0, 0};
    if (!SDL_IntersectRect(&a, &b, &both)) {
        return SDL_Rect{0, 0, 0, 0};
    }
    return both;
}

bool Same(const std::optional<SDL_Rect>& a, const std::optional<SDL_Rect>& b) {
    if (a.has_value() != b.has_value()) {
        return false;
    }
    // Both are empty or both are set at this point, so the fields are read only when both exist.
    return !a || (a->x == b->x && a->y == b->y && a->w == b->w && a->h == b->h);
}

} // namespace

// The length goes in first, then each byte in order. The unsigned cast gives bytes above 127 the
// same value whether or not char is signed.
std::uint64_t ContentKey(std::string_view text, std::uint64_t seed) {
    std::uint64_t key = Combine(seed, text.size());
    for (const char c : text) {
        key = Combine(key, static_cast<unsigned char>(c));
    }
    return key;
}

std::uint64_t ContentKey(std::uint64_t value, std::uint64_t seed) {
    return Combine(seed, value);
}

// Unturned, x 10.4 and w 20 span 10 to 31 after rounding outwards and 9 to 32 with the margin.
// Turned, a 30 x 40 item at (100, 100) has radius 25 about (115, 120), so x spans 90 to 140 before
// the margin. Tiles are hashed and regions drawn from this rectangle, so one too small would leave
// stale pixels behind.
SDL_Rect FrameCompositor::Bounds(const DrawItem& item) {
    const SDL_FRect& d = item.destination;
    float left = d.x;
    float top = d.y;
    float right = d.x + d.w;
    float bottom = d.y + d.h;
    if (item.angle != 0.0) {
        // A turned rectangle stays inside the circle through its corners.
        const float radius = 0.5f * std::hypot(d.w, d.h);
        const float cx = d.x + 0.5f * d.w;
        const float cy = d.y + 0.5f * d.h;
        left = cx - radius;
        right = cx + radius;
        top = cy - radius;
        bottom = cy + radius;
    }
    // Far beyond any screen, a picture's edge is as good as there; whole pixels must fit an int.
    const auto pixel = [](float value) {
        // The clamp has to come before the cast, since converting a float outside int's range is
        // undefined.
        return static_cast<int>(std::clamp(value, -FAR_AWAY, FAR_AWAY));
    };
    const int x0 = pixel(std::floor(left)) - BOUNDS_MARGIN;
    const int y0 = pixel(std::floor(top)) - BOUNDS_MARGIN;
    const int x1 = pixel(std::ceil(right)) + BOUNDS_MARGIN;
    const int y1 = pixel(std::ceil(bottom)) + BOUNDS_MARGIN;
    SDL_Rect bounds{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (item.clip) {
        // Cut last, so the margin cannot reach past the clip. An empty result makes the drawing
        // loops skip the item.
        bounds = Intersection(bounds, *item.clip);
    }
    return bounds;
}

// A failed texture query counts as resampled, which means redrawing the item whole rather than in
// cut pieces. A nine-slice panel counts even at its picture's own size, and a fill only when
// turned.
bool FrameCompositor::Resampled(const DrawItem& item) {
    if (item.angle != 0.0 || item.kind == DrawKind::NineSlice) {
        return true;
    }
    if (item.kind == DrawKind::Fill || !item.texture) {
        return false;
    }
    // The renderer draws a picture over the whole pixels of its rectangle's size.
    int width = 0;
    int height = 0;
    return SDL_QueryTexture(item.texture, nullptr, nullptr, &width, &height) != 0 ||
           static_cast<int>(item.destination.w) != width ||
           static_cast<int>(item.destination.h) != height;
}

// Covers what decides an item's pixels. The texture pointer, order and sequence are left out: a
// texture recreated with the same content causes no redraw, and drawing order enters when the
// prints are chained per tile.
std::uint64_t FrameCompositor::Fingerprint(const DrawItem& item) {
    std::uint64_t key = Combine(static_cast<std::uint64_t>(item.kind), item.content);
    key = Combine(key, (Bits(item.destination.x) << 32) | Bits(item.destination.y));
    key = Combine(key, (Bits(item.destination.w) << 32) | Bits(item.destination.h));
    key = Combine(key, std::bit_cast<std::uint64_t>(item.angle));
    key = Combine(key, Bits(item.color));
    // All ones stands for no clip, so that gaining or losing a clip changes the print.
    key = Combine(key, item.clip ? Bits(*item.clip) : 0xFFFFFFFFFFFFFFFFull);
    return Combine(key, Bits(item.corner));
}

// Needs bounds_ and resampled_ already filled for these same items. Besides the rectangles it
// leaves whole_ for DrawRegions and next_ for Compose, which makes it the new tiles_ after
// drawing.
std::vector<SDL_Rect> FrameCompositor::ChangedRegions(std::span<const DrawItem> items, int width,
                                                      int height) {
    // Rounded up so that a partial tile counts: 100 pixels give (100 + 31) / 32 = 4 columns, the
    // last one 4 pixels wide.
    const int columns = (width + TILE - 1) / TILE;
    const int rows = (height + TILE - 1) / TILE;
    // Each tile starts from the size and background, so a new background colour dirties even the
    // tiles without items.
    const std::uint64_t ground = Combine(Combine(0, Bits(width, height)), Bits(background_));
    next_.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), ground);
    const SDL_Rect screen{0, 0, width, height};
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Cutting to the screen keeps the row and column below within the grid, and leaves out
        // items that lie wholly outside.
        const SDL_Rect shown = Intersection(bounds_[i], screen);
        if (shown.w <= 0 || shown.h <= 0) {
            continue;
        }
        const std::uint64_t print = Fingerprint(items[i]);
        // The last pixel decides the last tile: x 30, w 4 ends at pixel 33 and reaches tiles 0 and
        // 1, while x 0, w 32 ends at 31 and stays in tile 0.
        for (int row = shown.y / TILE; row <= (shown.y + shown.h - 1) / TILE; ++row) {
            for (int column = shown.x / TILE; column <= (shown.x + shown.w - 1) / TILE; ++column) {
                std::uint64_t& tile = next_[static_cast<std::size_t>(row * columns + column)];
                tile = Combine(tile, print);
            }
        }
    }

    // The count alone is not enough, as 64 x 32 and 32 x 64 both have two tiles. Comparing it also
    // catches the list emptied by Invalidate and keeps the loop below from reading past the end of
    // tiles_.
    const bool whole = width != width_ || height != height_ || tiles_.size() != next_.size();
    dirty_.resize(next_.size());
    for (std::size_t tile = 0; tile < next_.size(); ++tile) {
        dirty_[tile] = whole || next_[tile] != tiles_[tile] ? 1 : 0;
    }
    // A resampled picture over a changed tile is drawn again whole, which changes its other
    // tiles too; that may reach further resampled pictures.
    const auto tilesOf = [&](std::size_t item, auto&& visit) {
        const SDL_Rect shown = Intersection(bounds_[item], screen);
        if (shown.w <= 0 || shown.h <= 0) {
            return;
        }
        for (int row = shown.y / TILE; row <= (shown.y + shown.h - 1) / TILE; ++row) {
            for (int column = shown.x / TILE; column <= (shown.x + shown.w - 1) / TILE; ++column) {
                visit(static_cast<std::size_t>(row * columns + column));
            }
        }
    };
    whole_.assign(items.size(), 0);
    // Repeats because a later item can dirty a tile under an earlier one that was already passed
    // over. It ends because tiles only go from clean to dirty and each item is marked at most
    // once.
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (whole_[i] || !resampled_[i]) {
                continue;
            }
            bool touched = false;
            tilesOf(i, [&](std::size_t tile) { touched = touched || dirty_[tile] != 0; });
            if (touched) {
                whole_[i] = 1;
                tilesOf(i, [&](std::size_t tile) {
                    // Must be read before the tile is marked, or no pass would ever seem to grow.
                    grew = grew || dirty_[tile] == 0;
                    dirty_[tile] = 1;
                });
            }
        }
    }

    std::vector<SDL_Rect> regions;
    redrawnTiles_ = 0;
    // The runs of the row above, still open to be joined by an equal run of this row.
    std::vector<std::size_t> open;
    std::vector<std::size_t> stillOpen;
    for (int row = 0; row < rows; ++row) {
        stillOpen.clear();
        for (int column = 0; column < columns;) {
            if (!dirty_[static_cast<std::size_t>(row * columns + column)]) {
                ++column;
                continue;
            }
            int end = column;
            while (end < columns && dirty_[static_cast<std::size_t>(row * columns + end)]) {
                ++end;
            }
            redrawnTiles_ += end - column;
            // Cut to the screen: at width 100, a run over columns 2 and 3 starts at 64 and shrinks
            // from 64 to 36 pixels wide.
            const SDL_Rect run = Intersection(
                SDL_Rect{column * TILE, row * TILE, (end - column) * TILE, TILE}, screen);
            // Comparing x and w is enough, because open holds only regions that reach down to the
            // row above. Regions never overlap, so a translucent item is blended once per pixel.
            const auto above = std::find_if(open.begin(), open.end(), [&](std::size_t at) {
                return regions[at].x == run.x && regions[at].w == run.w;
            });
            if (above != open.end()) {
                regions[*above].h += run.h;
                stillOpen.push_back(*above);
            } else {
                regions.push_back(run);
                stillOpen.push_back(regions.size() - 1);
            }
            column = end;
        }
        // Regions that this row did not extend drop out here, so a gap of one row starts a new
        // rectangle.
        open.swap(stillOpen);
    }
    return regions;
}

// The picture belongs to the renderer held by reference, so the compositor has to be destroyed
// before that renderer.
FrameCompositor::~FrameCompositor() {
    ReleaseBackdrop();
}

// Forgetting both prints means the next dimming panel must again see two equal frames before a
// picture is made.
void FrameCompositor::ReleaseBackdrop() {
    if (under_) {
        SDL_DestroyTexture(under_);
        under_ = nullptr;
    }
    underDrawn_.reset();
    underPrint_.reset();
}

std::optional<std::size_t> FrameCompositor::Backdrop(std::span<const DrawItem> items, int width,
                                                     int height) {
    // Walks from the last item down to index 1. Index 0 is left out because nothing lies under it,
    // and lists of zero or one item never enter the loop.
    for (std::size_t i = items.size(); i-- > 1;) {
        const DrawItem& item = items[i];
        const SDL_FRect& d = item.destination;
        // An opaque, turned or clipped fill does not qualify, nor does one that leaves a strip of
        // the screen uncovered.
        if (item.kind == DrawKind::Fill && item.angle == 0.0 && item.color.a < 255 && !item.clip &&
            d.x <= 0.0f && d.y <= 0.0f && d.x + d.w >= static_cast<float>(width) &&
            d.y + d.h >= static_cast<float>(height)) {
            return i;
        }
    }
    return std::nullopt;
}

// The first frame with a given print returns the items untouched, the second draws the picture,
// and later ones reuse it. The returned span may point into overlaid_, so it holds only until the
// next call.
std::span<const DrawItem> FrameCompositor::WithBackdrop(std::span<const DrawItem> items,
                                                        std::size_t backdrop, int width,
                                                        int height) {
    const std::span<const DrawItem> under = items.first(backdrop);
    std::uint64_t print = Combine(Combine(1, Bits(width, height)), Bits(background_));
    for (const DrawItem& item : under) {
        print = Combine(print, Fingerprint(item));
    }
    // What changes from one frame to the next is drawn directly: a picture of it would only be
    // drawn and copied.
    const bool steady = underPrint_ == print;
    underPrint_ = print;
    if (!steady) {
        return items;
    }
    int textureWidth = 0;
    int textureHeight = 0;
    if (under_ && (SDL_QueryTexture(under_, nullptr, nullptr, &textureWidth, &textureHeight) != 0 ||
                   textureWidth != width || textureHeight != height)) {
        SDL_DestroyTexture(under_);
        under_ = nullptr;
    }
    if (!under_) {
        underDrawn_.reset();
        // In the window's own format the picture is copied to it without converting a pixel.
        SDL_Window* window = SDL_RenderGetWindow(&renderer_);
        Uint32 format = SDL_PIXELFORMAT_ARGB8888;
        if (window && SDL_GetWindowPixelFormat(window) != SDL_PIXELFORMAT_UNKNOWN) {
            format = SDL_GetWindowPixelFormat(window);
        }
        under_ = SDL_CreateTexture(&renderer_, format, SDL_TEXTUREACCESS_TARGET, width, height);
        if (!under_) {
            // Creation is tried again on each steady frame, but the failure is logged only once.
            if (!underFailureReported_) {
                underFailureReported_ = true;
                SDL_Log("no picture for what lies under a pop-up: %s", SDL_GetError());
            }
            return items;
        }
        // The picture replaces the pixels beneath it, so its alpha channel plays no part in the
        // copy.
        SDL_SetTextureBlendMode(under_, SDL_BLENDMODE_NONE);
    }
    if (underDrawn_ != print) {
        // On failure underDrawn_ stays as it was, so the next steady frame tries again.
        if (SDL_SetRenderTarget(&renderer_, under_) != 0) {
            return items;
        }
        // The clip set on one target does not carry over to the other, so the remembered one is
        // dropped at both switches.
        clipKnown_ = false;
        // This overwrites bounds_ with the hidden items' rectangles, which is why Compose fills
        // bounds_ only after this method returns.
        DrawWhole(under);
        SDL_SetRenderTarget(&renderer_, nullptr);
        clipKnown_ = false;
        underDrawn_ = print;
    }
    overlaid_.clear();
    DrawItem picture;
    picture.texture = under_;
    // The print as content makes every tile's hash follow what lies beneath. With five items and
    // the panel at index 3, the result is the picture followed by items 3 and 4.
    picture.content = print;
    // Exactly the texture's size, so the picture is not resampled and can be cut along regions.
    picture.destination = {0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
    overlaid_.push_back(picture);
    overlaid_.insert(overlaid_.end(), items.begin() + static_cast<std::ptrdiff_t>(backdrop),
                     items.end());
    return overlaid_;
}

void FrameCompositor::DrawWhole(std::span<const DrawItem> items) {
    bounds_.clear();
    for (const DrawItem& item : items) {
        bounds_.push_back(Bounds(item));
    }
    SetClip(std::nullopt);
    SDL_SetRenderDrawColor(&renderer_, background_.r, background_.g, background_.b, background_.a);
    SDL_RenderClear(&renderer_);
    DrawItems(items);
}

void FrameCompositor::Compose(std::span<const DrawItem> items, int width, int height) {
    // Other code may have used the renderer since the last frame, so its clip is unknown.
    clipKnown_ = false;
    usedBackdrop_ = false;
    if (!keepsFrame_) {
        DrawWhole(items);
        width_ = width;
        height_ = height;
        // Tiles() reads width_ and height_, so they are set first.
        redrawnTiles_ = Tiles();
    } else {
        if (const std::optional<std::size_t> backdrop = Backdrop(items, width, height)) {
            const std::span<const DrawItem> shown = WithBackdrop(items, *backdrop, width, height);
            // WithBackdrop returns the caller's own span when it made no replacement, so comparing
            // the pointers tells the cases apart.
            usedBackdrop_ = shown.data() != items.data();
            items = shown;
        } else {
            // The picture of what lay under a pop-up is a whole screen's worth of pixels.
            ReleaseBackdrop();
        }
        bounds_.clear();
        resampled_.clear();
        for (const DrawItem& item : items) {
            bounds_.push_back(Bounds(item));
            resampled_.push_back(Resampled(item) ? 1 : 0);
        }
        if (width != width_ || height != height_ || tiles_.empty()) {
            // Drawn whole on a target that may be new: what lies beside the screen too.
            SetClip(std::nullopt);
            SDL_SetRenderDrawColor(&renderer_, background_.r, background_.g, background_.b,
                                   background_.a);
            SDL_RenderClear(&renderer_);
        }
        DrawRegions(items, ChangedRegions(items, width, height));
        // Only now do the new hashes match what is on the target. The swap also keeps both buffers
        // for reuse.
        tiles_.swap(next_);
        width_ = width;
        height_ = height;
    }
    // Leaves no clip behind for whatever uses the renderer next.
    SDL_RenderSetClipRect(&renderer_, nullptr);
    clipKnown_ = false;
}

void FrameCompositor::DrawItems(std::span<const DrawItem> items) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (bounds_[i].w > 0 && bounds_[i].h > 0) {
            Draw(items[i], items[i].clip);
        }
    }
}

void FrameCompositor::DrawRegions(std::span<const DrawItem> items,
                                  std::span<const SDL_Rect> regions) {
    // All regions are cleared before any item is drawn, since a resampled item may span several
    // and a later clear would wipe part of it. Overwriting rather than blending removes the last
    // frame's pixels.
    for (const SDL_Rect& region : regions) {
        SetClip(region);
        Fill(SDL_FRect{static_cast<float>(region.x), static_cast<float>(region.y),
                       static_cast<float>(region.w), static_cast<float>(region.h)},
             background_, SDL_BLENDMODE_NONE);
    }
    // Going item by item, with the regions inside, keeps the drawing order right where whole and
    // cut items overlap.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const SDL_Rect& bounds = bounds_[i];
        if (bounds.w <= 0 || bounds.h <= 0) {
            continue;
        }
        if (resampled_[i]) {
            // Every tile it touches is drawn again, so it is drawn whole over them.
            if (whole_[i]) {
                Draw(items[i], bounds);
            }
            continue;
        }
        for (const SDL_Rect& region : regions) {
            if (Overlap(bounds, region)) {
                // The bounds already lie within the item's clip, so a region that overlaps them
                // leaves a clip that is not empty.
                Draw(items[i], items[i].clip ? Intersection(*items[i].clip, region) : region);
            }
        }
    }
}

void FrameCompositor::SetClip(const std::optional<SDL_Rect>& clip) {
    if (clipKnown_ && Same(clip, clip_)) {
        return;
    }
    SDL_RenderSetClipRect(&renderer_, clip ? &*clip : nullptr);
    clip_ = clip;
    clipKnown_ = true;
}

void FrameCompositor::Fill(const SDL_FRect& rectangle, SDL_Color color, SDL_BlendMode mode) {
    SDL_SetRenderDrawBlendMode(&renderer_, mode);
    SDL_SetRenderDrawColor(&renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRectF(&renderer_, &rectangle);
}

void FrameCompositor::Draw(const DrawItem& item, const std::optional<SDL_Rect>& clip) {
    SetClip(clip);
    // A turned fill goes on to the texture path below, because a filled rectangle cannot be
    // rotated; it therefore needs a texture.
    if (item.kind == DrawKind::Fill && item.angle == 0.0) {
        // An opaque rectangle covers what lies under it: it is filled, not blended, which
        // costs a software renderer several times less.
        Fill(item.destination, item.color,
             item.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        return;
    }
    if (!item.texture) {
        return;
    }
    // The tint stays on the texture object, which several items may share, so it is set before
    // each draw.
    SDL_SetTextureColorMod(item.texture, item.color.r, item.color.g, item.color.b);
    SDL_SetTextureAlphaMod(item.texture, item.color.a);
    if (item.kind != DrawKind::NineSlice) {
        // The null centre turns the picture about its middle, which Bounds relies on.
        SDL_RenderCopyExF(&renderer_, item.texture, nullptr, &item.destination, item.angle, nullptr,
                          SDL_FLIP_NONE);
        return;
    }
    // Corners keep their size, edges stretch along one axis, and the plain white middle is a
    // rectangle of the panel's colour.
    // The grid lies on whole pixels, so that neighbouring pieces meet without a gap or an
    // overlap whichever way a renderer rounds.
    const SDL_FRect& d = item.destination;
    // With x 10.4, width 100 and corner 12 the grid is 10, 22, 98, 110: corners of 12 and a middle
    // of 76.
    const float k = item.corner;
    const float xs[4] = {std::round(d.x), std::round(d.x + k), std::round(d.x + d.w - k),
                         std::round(d.x + d.w)};
    const float ys[4] = {std::round(d.y), std::round(d.y + k), std::round(d.y + d.h - k),
                         std::round(d.y + d.h)};
    const int sx[4] = {0, PANEL_PICTURE_CORNER, PANEL_PIXELS - PANEL_PICTURE_CORNER, PANEL_PIXELS};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const SDL_FRect target{xs[column], ys[row], xs[column + 1] - xs[column],
                                   ys[row + 1] - ys[row]};
            // A panel narrower than two corners gives a negative middle: width 20 with corner 12
            // gives 8 - 12 = -4, which is skipped.
            if (target.w <= 0.0f || target.h <= 0.0f) {
                continue;
            }
            if (row == 1 && column == 1) {
                Fill(target, item.color, SDL_BLENDMODE_BLEND);
                continue;
            }
            const SDL_Rect source{sx[column], sx[row], sx[column + 1] - sx[column],
                                  sx[row + 1] - sx[row]};
            SDL_RenderCopyF(&renderer_, item.texture, &source, &target);
        }
    }
}

} // namespace Tessel::Platform::Sdl
