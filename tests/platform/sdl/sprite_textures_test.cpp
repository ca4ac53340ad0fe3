#include "platform/sdl/sprite_textures.h"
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

} // namespace
} // namespace Tessel::Platform::Sdl
