// Texts as textures, rendered white with the game's font so that drawing tints them; each text is
// rendered once for each size and wrap width, and dropped after some frames unused, as is the
// font opened at each pixel size.
#pragma once

#include "core/log.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace Tessel::Platform::Sdl {

enum class TextAlign {
    Left,   // lines start at the left edge
    Center, // lines are centred
    Right,  // lines end at the right edge
};

struct TextTexture {
    SDL_Texture* texture = nullptr;
    int width = 0;  // pixels
    int height = 0; // pixels
    // The width of the text when it fits on one line, where a caret after it goes; -1 when the
    // text is broken into several lines.
    int lineWidth = 0; // pixels
};

class TextTextures {
public:
    // Frames a text may go undrawn before its texture is released.
    static constexpr long long UNUSED_FRAMES = 120;
    // Frames a font may go without rendering a new text before it is closed; longer than a
    // text's, as opening a font costs more than rendering one text.
    static constexpr long long UNUSED_FONT_FRAMES = 600;

    // Fonts that cannot be opened and texts that cannot be rendered are reported on `log`,
    // each once.
    TextTextures(SDL_Renderer& renderer, std::filesystem::path fontFile,
                 Core::Log& log = Core::StandardErrorLog());
    TextTextures(const TextTextures&) = delete;
    TextTextures& operator=(const TextTextures&) = delete;
    ~TextTextures();

    // The text at `pixelSize`, broken into lines no wider than `wrapWidth` pixels; an empty
    // texture for an empty text or when the font cannot be read.
    TextTexture Get(std::string_view text, int pixelSize, int wrapWidth, TextAlign align);
    // The text at `pixelSize` or smaller, as large as lets it fit a box of `boxWidth` x
    // `boxHeight` pixels: broken into lines between words only, no word wider than the box and
    // all lines within its height.
    TextTexture GetFitted(std::string_view text, int pixelSize, int boxWidth, int boxHeight,
                          TextAlign align);
    // Ends a frame: texts not drawn for a while are released, and fonts that rendered no new
    // text for a while are closed; both are made again when needed.
    void EndFrame();

private:
    struct Entry {
        TextTexture rendered;
        long long lastUsed = 0; // frame
    };
    struct OpenFont {
        TTF_Font* font = nullptr;
        long long lastUsed = 0; // frame
    };
    TTF_Font* FontOfSize(int pixelSize);
    // The width in pixels of the text's widest word at the size.
    int WidestWord(std::string_view text, int pixelSize);

    SDL_Renderer& renderer_;
    std::filesystem::path fontFile_;
    Core::Log& log_;
    bool fontReadable_ = true;
    bool renderFailureReported_ = false;
    std::map<int, OpenFont> fonts_; // by pixel size
    std::map<std::string, Entry, std::less<>> entries_;
    // The size each text was fitted at, by its size asked for, box, alignment and text; kept
    // while its texture is.
    std::map<std::string, int, std::less<>> fittedSizes_;
    long long frame_ = 0;
};

} // namespace Tessel::Platform::Sdl
