#include "backends/sdl/text_textures.h"
#include "support/recording_log.h"
#include "support/temporary_directory.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

namespace Tessel::Platform::Sdl {
namespace {

// Texts rendered by SDL's software renderer into a small surface in memory, with a copy of the
// game's font that the test can take away.
class TextTexturesTest : public ::testing::Test {
protected:
    TextTexturesTest() {
        TTF_Init();
        std::filesystem::copy_file(TESSEL_TEST_FONT_FILE, font);
    }
    ~TextTexturesTest() override {
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
        TTF_Quit();
    }

    Testing::TemporaryDirectory folder;
    const std::filesystem::path font = folder / "font.ttf";
    Testing::RecordingLog log;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
};

TEST_F(TextTexturesTest, AFontUnusedForAWhileIsClosedAndOneThatCannotBeOpenedIsReportedOnce) {
    TextTextures texts(*sdl, font, log);
    ASSERT_NE(texts.Get("1", 20, 0, TextAlign::Center).texture, nullptr);
    // Without its file, the font open at that size still renders new texts.
    std::filesystem::remove(font);
    EXPECT_NE(texts.Get("2", 20, 0, TextAlign::Center).texture, nullptr);
    EXPECT_TRUE(log.lines.empty());
    for (long long frame = 0; frame <= TextTextures::UNUSED_FONT_FRAMES; ++frame) {
        texts.EndFrame();
    }
    // Closed since, it cannot be opened again.
    EXPECT_EQ(texts.Get("3", 20, 0, TextAlign::Center).texture, nullptr);
    texts.EndFrame();
    EXPECT_EQ(texts.Get("4", 20, 0, TextAlign::Center).texture, nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].level, Core::LogLevel::Error);
    EXPECT_NE(log.lines[0].message.find(font.string()), std::string::npos) << log.lines[0].message;
}

} // namespace
} // namespace Tessel::Platform::Sdl
