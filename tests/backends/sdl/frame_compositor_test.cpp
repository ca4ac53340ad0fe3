/*
 * Checks that a compositor which redraws only the changed tiles shows the same picture as one that
 * draws each frame whole. Screen provides a software renderer over a surface in memory, so results
 * can be compared byte by byte. The first test sends every frame of a case to the retaining
 * compositor and only the last frame to the plain one, then compares the two surfaces. The second
 * test counts the redrawn tiles and watches when the steady part of a frame is kept as a backdrop.
 * Draw items are built without a texture, because each screen has its own and the tests fill it in
 * just before composing.
 */
#include "backends/sdl/frame_compositor.h"

#include <SDL.h>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Tessel::Platform::Sdl {
namespace {

// Tiles are thus 32 pixels a side, 5 * 32 = 160 and 4 * 32 = 128, and a whole frame is 20 tiles.
constexpr int WIDTH = 160;  // pixels, five tiles
constexpr int HEIGHT = 128; // pixels, four tiles
constexpr int SQUARE = 20;  // pixels, the side of the test picture

// A screen in memory drawn by SDL's software renderer, which keeps its pixels between frames.
struct Screen {
    Screen() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        // A checked square with a soft edge, so that drawing it twice over itself would show,
        // and so would sampling it differently.
        picture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                    SQUARE, SQUARE);
        std::vector<Uint32> pixels(SQUARE * SQUARE);
        for (int i = 0; i < SQUARE * SQUARE; ++i) {
            // Column and row are halved, which gives cells of 2 by 2 pixels. Pixel 2 is column 2,
            // row 0: 1 + 0 is odd, so dark. Pixel 42 is column 2, row 2: 1 + 1 is even, so white.
            pixels[static_cast<std::size_t>(i)] =
                ((i % SQUARE) / 2 + (i / SQUARE) / 2) % 2 == 0 ? 0xFFFFFFFFu : 0xFF303030u;
        }
        for (int i = 0; i < SQUARE; ++i) {
            // For each i these are the pixels of the top row, bottom row, left column and right
            // column. Corners are set twice to the same value. The leading 0x80 is an alpha of
            // about one half.
            for (const int edge :
                 {i, SQUARE * (SQUARE - 1) + i, i * SQUARE, i * SQUARE + SQUARE - 1}) {
                pixels[static_cast<std::size_t>(edge)] = 0x80FFFFFFu;
            }
        }
        SDL_UpdateTexture(picture, nullptr, pixels.data(), SQUARE * 4);
        SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
    }
    ~Screen() {
        // The order matters: the texture belongs to the renderer, and the renderer draws into the
        // surface, so each goes before what it depends on.
        SDL_DestroyTexture(picture);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    // A copy would destroy the same three SDL objects a second time.
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // Copies whole rows by pitch, including any padding. The result is current only once the
    // renderer has carried out its queued drawing.
    std::string Pixels() const {
        return std::string(static_cast<const char*>(surface->pixels),
                           static_cast<std::size_t>(surface->pitch * surface->h));
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* picture = nullptr;
};

// `content` is what changes when a texture gets new pixels but stays the same object; the repaint
// case passes 1 and then 2.
DrawItem Square(float x, float y, SDL_Color color, std::uint64_t content = 1) {
    DrawItem item;
    item.content = content;
    item.destination = {x, y, static_cast<float>(SQUARE), static_cast<float>(SQUARE)};
    item.color = color;
    return item;
}

// The square stretched to `size` pixels and turned by `angle` degrees.
DrawItem Resampled(float x, float y, float size, double angle) {
    DrawItem item = Square(x, y, {255, 255, 255, 255});
    item.destination.w = size;
    item.destination.h = size;
    item.angle = angle;
    return item;
}

// Covers the whole screen, so a new alpha changes all 20 tiles even when nothing beneath moves.
DrawItem Dim(Uint8 alpha) {
    DrawItem item;
    item.kind = DrawKind::Fill;
    item.destination = {0.0f, 0.0f, static_cast<float>(WIDTH), static_cast<float>(HEIGHT)};
    item.color = {0, 0, 0, alpha};
    return item;
}

constexpr SDL_Color RED{255, 0, 0, 255};
constexpr SDL_Color GREEN{0, 255, 0, 255};
constexpr SDL_Color HALF_BLUE{0, 0, 255, 128};

// Frames drawn one after the other; the last one must look exactly as it does drawn whole.
struct Case {
    const char* name;
    std::vector<std::vector<DrawItem>> frames;
    bool repaintBeforeLast = false; // the picture's texture gets other pixels
};

// Each case changes something that could leave stale pixels behind. In the stretched case, the
// still picture spans x from 10.3 to 51.9 and the moving square x from 60 to 80, so both touch the
// tile column from 32 to 63. Redrawing those tiles draws part of the stretched picture again, and
// it must sample exactly as it did when drawn whole.
std::vector<Case> Cases() {
    return {
        {"a square moves", {{Square(10, 10, RED)}, {Square(37, 22, RED)}}},
        {"overlapping squares change order",
         {{Square(40, 40, RED), Square(50, 45, HALF_BLUE)},
          {Square(50, 45, HALF_BLUE), Square(40, 40, RED)}}},
        {"a square fades and changes colour",
         {{Square(60, 30, RED)}, {Square(60, 30, {0, 255, 0, 90})}}},
        {"a square goes", {{Square(5, 5, RED), Square(100, 80, GREEN)}, {Square(100, 80, GREEN)}}},
        {"a clip is narrowed",
         [] {
             // Only the clip differs between the two frames. The square starts at x 70, so it
             // shows up to 80 and then up to 75, and the strip in between has to return to the
             // background.
             DrawItem clipped = Square(70, 70, GREEN);
             clipped.clip = SDL_Rect{0, 0, 80, 80};
             DrawItem narrower = clipped;
             narrower.clip = SDL_Rect{0, 0, 75, 75};
             return std::vector<std::vector<DrawItem>>{{clipped}, {narrower}};
         }()},
        {"the picture's pixels change under the same texture",
         {{Square(20, 20, RED, 1)}, {Square(20, 20, RED, 2)}},
         true},
        {"a dimming panel fades over a steady board",
         {{Square(10, 10, RED), Square(90, 60, GREEN), Dim(40)},
          {Square(10, 10, RED), Square(90, 60, GREEN), Dim(80)},
          {Square(10, 10, RED), Square(90, 60, GREEN), Dim(120), Square(70, 50, HALF_BLUE)}}},
        {"a square moves beside a stretched one at rest",
         {{Resampled(10.3f, 10.6f, 41.6f, 0.0), Square(60, 8, RED)},
          {Resampled(10.3f, 10.6f, 41.6f, 0.0), Square(60, 50, RED)}}},
        {"a square moves beside a turned one at rest",
         {{Resampled(40, 40, 30, 30.0), Square(20, 30, RED)},
          {Resampled(40, 40, 30, 30.0), Square(20, 80, RED)}}},
        {"the board changes under the panel",
         {{Square(10, 10, RED), Dim(60)},
          {Square(10, 10, RED), Dim(60)},
          {Square(30, 10, RED), Dim(60)},
          {Square(30, 10, RED), Dim(60)}}},
    };
}

TEST(FrameCompositorTest, DrawingOnlyWhatChangedShowsTheSameAsDrawingTheFrameWhole) {
    for (const Case& test : Cases()) {
        SCOPED_TRACE(test.name);
        Screen kept;
        Screen whole;
        // The compositors are declared after the screens, so they are destroyed while the
        // renderers they refer to still exist.
        FrameCompositor retained(*kept.renderer, true);
        FrameCompositor full(*whole.renderer, false);
        retained.SetBackground({20, 10, 40, 255});
        full.SetBackground({20, 10, 40, 255});
        for (std::size_t f = 0; f < test.frames.size(); ++f) {
            std::vector<DrawItem> frame = test.frames[f];
            for (DrawItem& item : frame) {
                if (item.kind != DrawKind::Fill) {
                    item.texture = kept.picture;
                }
            }
            // Both pictures get the same new pixels before the last frame is composed. The
            // retaining compositor has already drawn the old ones and must notice the change from
            // the item's content number, as the texture pointer stays the same.
            if (f + 1 == test.frames.size() && test.repaintBeforeLast) {
                std::vector<Uint32> pixels(SQUARE * SQUARE, 0xFF808080u);
                SDL_UpdateTexture(kept.picture, nullptr, pixels.data(), SQUARE * 4);
                SDL_UpdateTexture(whole.picture, nullptr, pixels.data(), SQUARE * 4);
            }
            retained.Compose(frame, WIDTH, HEIGHT);
        }
        // A fresh copy is needed because a texture can be used only with the renderer that created
        // it.
        std::vector<DrawItem> last = test.frames.back();
        for (DrawItem& item : last) {
            if (item.kind != DrawKind::Fill) {
                item.texture = whole.picture;
            }
        }
        full.Compose(last, WIDTH, HEIGHT);
        // SDL may queue drawing commands; presenting carries them out, so the surfaces hold the
        // final pixels when they are read.
        SDL_RenderPresent(kept.renderer);
        SDL_RenderPresent(whole.renderer);
        // Comparing inside EXPECT_TRUE keeps a failure from printing both buffers, 160 * 128 * 4 =
        // 81920 bytes each.
        EXPECT_TRUE(kept.Pixels() == whole.Pixels());
    }
}

TEST(FrameCompositorTest, OnlyTheTilesAPictureLeftAndReachedAreDrawnAgain) {
    Screen screen;
    FrameCompositor compositor(*screen.renderer, true);
    const auto compose = [&](std::vector<DrawItem> frame) {
        for (DrawItem& item : frame) {
            item.texture = item.kind == DrawKind::Fill ? nullptr : screen.picture;
        }
        compositor.Compose(frame, WIDTH, HEIGHT);
    };
    // (5, 5) to (27, 27) with the margin lies in the first tile; (69, 5) in the third column.
    compose({Square(6, 6, RED), Square(100, 70, GREEN)});
    EXPECT_EQ(compositor.RedrawnTiles(), 5 * 4); // the first frame is drawn whole
    compose({Square(6, 6, RED), Square(100, 70, GREEN)});
    EXPECT_EQ(compositor.RedrawnTiles(), 0);
    compose({Square(70, 6, RED), Square(100, 70, GREEN)});
    // With its margin the red square now spans x 69 to 91 and y 5 to 27, inside one tile of the
    // third column. That tile and the one it left make two; the column between them and the
    // resting green square are not drawn.
    EXPECT_EQ(compositor.RedrawnTiles(), 2);

    // A panel fading over a steady board: the board is drawn into its own picture once it
    // stays the same, and every tile still shows the new fade.
    compose({Square(70, 6, RED), Dim(50)});
    // The green square has just gone and the panel is new, so what lies under the panel is not yet
    // the same as in the frame before.
    EXPECT_FALSE(compositor.UsedBackdrop());
    compose({Square(70, 6, RED), Dim(70)});
    EXPECT_TRUE(compositor.UsedBackdrop());
    EXPECT_EQ(compositor.RedrawnTiles(), 5 * 4);
    compose({Square(70, 6, RED), Dim(70)});
    EXPECT_EQ(compositor.RedrawnTiles(), 0);

    // The next frame equals the last one, which needed no tiles; after Invalidate nothing kept may
    // be relied on, so all 20 are drawn.
    compositor.Invalidate();
    compose({Square(70, 6, RED), Dim(70)});
    EXPECT_EQ(compositor.RedrawnTiles(), 5 * 4);
}

} // namespace
} // namespace Tessel::Platform::Sdl
