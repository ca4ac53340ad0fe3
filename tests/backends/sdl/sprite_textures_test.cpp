#include "backends/sdl/sprite_textures.h"
#include "support/recording_log.h"
#include "support/temporary_directory.h"

#include <SDL.h>
#include <array>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace Tessel::Platform::Sdl {
namespace {

using Pixel = std::array<int, 3>;

constexpr Pixel RED{255, 0, 0};
constexpr Pixel BLUE{0, 0, 255};

// Pictures drawn by SDL's software renderer into a small surface in memory.
class SpriteTexturesTest : public ::testing::Test {
protected:
    ~SpriteTexturesTest() override {
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }

    // Writes the sprite's art as a square of one colour.
    void Paint(const std::string& name, const std::string& color) {
        std::filesystem::create_directories(art / "Test");
        std::ofstream(art / "Test" / (name + ".svg"))
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\">"
               "<rect width=\"8\" height=\"8\" fill=\""
            << color << "\"/></svg>\n";
    }

    // The colour a texture shows, stretched over the whole surface.
    Pixel Shown(SDL_Texture* texture) {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        SDL_RenderCopy(sdl, texture, nullptr, nullptr);
        SDL_RenderPresent(sdl);
        const auto* pixel = static_cast<const Uint8*>(surface->pixels);
        return {pixel[0], pixel[1], pixel[2]};
    }

    Testing::TemporaryDirectory art;
    Testing::RecordingLog log;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
};

TEST_F(SpriteTexturesTest, ATextureUnaskedForLongerThanTheLimitIsRasterisedAgainFromItsArt) {
    Paint("Kept", "#ff0000");
    Paint("Left", "#ff0000");
    SpriteTextures sprites(*sdl, art.Path(), log);
    ASSERT_EQ(Shown(sprites.Get("Test/Kept", 8, 8)), RED);
    ASSERT_EQ(Shown(sprites.Get("Test/Left", 8, 8)), RED);
    EXPECT_EQ(sprites.Get("Test/Absent", 8, 8), nullptr);
    // The art changes on disk: only a picture rasterised again shows the new colour.
    Paint("Kept", "#0000ff");
    Paint("Left", "#0000ff");
    for (long long frame = 0; frame < SpriteTextures::UNUSED_FRAMES; ++frame) {
        sprites.Get("Test/Kept", 8, 8);
        sprites.EndFrame();
    }
    EXPECT_EQ(Shown(sprites.Get("Test/Left", 8, 8)), RED) << "released within the limit";
    for (long long frame = 0; frame <= SpriteTextures::UNUSED_FRAMES; ++frame) {
        sprites.Get("Test/Kept", 8, 8);
        sprites.EndFrame();
    }
    EXPECT_EQ(Shown(sprites.Get("Test/Left", 8, 8)), BLUE) << "kept past the limit";
    EXPECT_EQ(Shown(sprites.Get("Test/Kept", 8, 8)), RED) << "released while in use";
    EXPECT_EQ(Shown(sprites.White()), (Pixel{255, 255, 255}));
    // A name without art stays missing, and is reported once.
    Paint("Absent", "#0000ff");
    EXPECT_EQ(sprites.Get("Test/Absent", 8, 8), nullptr);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(SpriteTexturesTest, PicturesBeyondAFramesRasterisingBudgetAreMadeInTheNextFrames) {
    for (const char* name : {"First", "Second", "Third"}) {
        Paint(name, "#ff0000");
    }
    SpriteTextures sprites(*sdl, art.Path(), log);
    // A budget of nothing lets the first new picture of a frame through and defers the rest.
    sprites.SetFrameBudget(0.0);
    ASSERT_EQ(Shown(sprites.Get("Test/First", 8, 8)), RED);
    EXPECT_EQ(sprites.Get("Test/Second", 8, 8), nullptr);
    EXPECT_TRUE(sprites.Deferred());
    // A picture made before costs nothing, whatever the budget.
    EXPECT_NE(sprites.Get("Test/First", 8, 8), nullptr);
    sprites.EndFrame();
    EXPECT_FALSE(sprites.Deferred());
    ASSERT_EQ(Shown(sprites.Get("Test/Second", 8, 8)), RED);
    EXPECT_EQ(sprites.Get("Test/Third", 8, 8), nullptr);
    // A deferred picture is no failure: nothing is reported, and without a budget it is made.
    sprites.SetFrameBudget(std::nullopt);
    ASSERT_EQ(Shown(sprites.Get("Test/Third", 8, 8)), RED);
    EXPECT_TRUE(log.lines.empty());
}

} // namespace
} // namespace Tessel::Platform::Sdl
