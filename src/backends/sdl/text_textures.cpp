/*
 * Turns strings into textures through SDL_ttf and keeps them between frames, so that a text drawn
 * again costs only a map lookup. Get builds a key from the request and, on a miss, takes a font
 * from FontOfSize, renders the text and stores the result. GetFitted searches for a size with
 * WidestWord and Get, then remembers the size it ended at. Textures and fonts are dated by frame_,
 * which only EndFrame advances, so without that call nothing is released before destruction.
 * Returned textures stay owned by the cache.
 */
#include "backends/sdl/text_textures.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cmath>

namespace Tessel::Platform::Sdl {

namespace {

// Larger requests are lowered to this before the key is built, so 500 and 400 pixels share one
// texture.
constexpr int MAX_PIXEL_SIZE = 400;
// Fitting stops shrinking here, even if the text still overflows its box.
constexpr int MIN_PIXEL_SIZE = 6;
constexpr int FIT_ATTEMPTS = 8;

} // namespace

TextTextures::TextTextures(SDL_Renderer& renderer, std::filesystem::path fontFile, Core::Log& log)
    : renderer_(renderer), fontFile_(std::move(fontFile)), log_(log) {}

// Must run while the renderer and SDL_ttf are still up, as the textures belong to the one and the
// fonts to the other.
TextTextures::~TextTextures() {
    for (auto& [key, entry] : entries_) {
        if (entry.rendered.texture) {
            SDL_DestroyTexture(entry.rendered.texture);
        }
    }
    for (auto& [size, open] : fonts_) {
        TTF_CloseFont(open.font);
    }
}

// Each font is opened at one size, hence one per size. Get comes here only for texts it has not
// kept, so a font can be closed while textures made with it are still drawn.
TTF_Font* TextTextures::FontOfSize(int pixelSize) {
    if (const auto found = fonts_.find(pixelSize); found != fonts_.end()) {
        found->second.lastUsed = frame_;
        return found->second.font;
    }
    TTF_Font* font = TTF_OpenFont(fontFile_.string().c_str(), pixelSize);
    if (!font) {
        // No text is drawn from now on, so the failure is reported only this once.
        fontReadable_ = false;
        log_.Error("the font " + fontFile_.string() + " cannot be read: " + TTF_GetError());
        return nullptr;
    }
    fonts_.emplace(pixelSize, OpenFont{font, frame_});
    return font;
}

TextTexture TextTextures::Get(std::string_view text, int pixelSize, int wrapWidth,
                              TextAlign align) {
    if (text.empty() || !fontReadable_ || pixelSize < 1) {
        return {};
    }
    pixelSize = std::min(pixelSize, MAX_PIXEL_SIZE);
    wrapWidth = std::max(wrapWidth, 0);
    // The numbers come first and hold no colon, so no text can make two different requests share a
    // key: "Hi" at 24 pixels, wrapped at 300 and centred, gives 24:300:1:Hi.
    std::string key = std::to_string(pixelSize) + ':' + std::to_string(wrapWidth) + ':' +
                      std::to_string(static_cast<int>(align)) + ':';
    key += text;
    if (const auto found = entries_.find(key); found != entries_.end()) {
        found->second.lastUsed = frame_;
        return found->second.rendered;
    }
    TTF_Font* font = FontOfSize(pixelSize);
    if (!font) {
        return {};
    }
    // One font serves texts of every alignment, so this is set anew before each rendering.
    TTF_SetFontWrappedAlign(font, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                              : TTF_WRAPPED_ALIGN_CENTER);
    const std::string copy(text);
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(font, copy.c_str(), white, static_cast<Uint32>(wrapWidth));
    TextTexture rendered;
    std::string failure;
    if (surface) {
        rendered.texture = SDL_CreateTextureFromSurface(&renderer_, surface);
        rendered.width = surface->w;
        rendered.height = surface->h;
        int lineWidth = 0;
        int lineHeight = 0;
        // Measured as a single line: with a wrap width of 200, a text of 180 pixels gives 180,
        // while one of 250, one with a newline or a failed measurement gives -1. A wrap width of 0
        // breaks at newlines only.
        rendered.lineWidth = TTF_SizeUTF8(font, copy.c_str(), &lineWidth, &lineHeight) == 0 &&
                                     (wrapWidth == 0 || lineWidth <= wrapWidth) &&
                                     copy.find('\n') == std::string::npos
                                 ? lineWidth
                                 : -1;
        SDL_FreeSurface(surface);
        if (rendered.texture) {
            SDL_SetTextureBlendMode(rendered.texture, SDL_BLENDMODE_BLEND);
        } else {
            failure = std::string("no texture can be made of it: ") + SDL_GetError();
        }
    } else {
        failure = std::string("it cannot be rendered: ") + TTF_GetError();
    }
    // Changing texts (a counting score) would fail anew every frame: the first failure is
    // reported, and the failed text is kept like any other so that it is not tried each frame.
    if (!failure.empty() && !renderFailureReported_) {
        renderFailureReported_ = true;
        log_.Error("the text \"" + copy + "\" at " + std::to_string(pixelSize) +
                   " pixels is not shown, " + failure);
    }
    entries_.emplace(std::move(key), Entry{rendered, frame_});
    return rendered;
}

// Measures each word alone, so that GetFitted can shrink the text until no word has to be split.
// Words end at spaces and newlines; a word that cannot be measured counts as no width.
int TextTextures::WidestWord(std::string_view text, int pixelSize) {
    TTF_Font* font = FontOfSize(pixelSize);
    if (!font) {
        return 0;
    }
    int widest = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of(" \n", start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        if (end > start) {
            const std::string word(text.substr(start, end - start));
            int width = 0;
            int height = 0;
            if (TTF_SizeUTF8(font, word.c_str(), &width, &height) == 0) {
                widest = std::max(widest, width);
            }
        }
        start = end + 1;
    }
    return widest;
}

TextTexture TextTextures::GetFitted(std::string_view text, int pixelSize, int boxWidth,
                                    int boxHeight, TextAlign align) {
    if (text.empty() || !fontReadable_ || pixelSize < 1) {
        return {};
    }
    pixelSize = std::min(pixelSize, MAX_PIXEL_SIZE);
    boxWidth = std::max(boxWidth, 1);
    boxHeight = std::max(boxHeight, 1);
    std::string key = std::to_string(pixelSize) + ':' + std::to_string(boxWidth) + 'x' +
                      std::to_string(boxHeight) + ':' + std::to_string(static_cast<int>(align)) +
                      ':';
    key += text;
    if (const auto found = fittedSizes_.find(key); found != fittedSizes_.end()) {
        // Going through Get renews the texture's lastUsed, or renders it again at the known size
        // if it was released.
        return Get(text, found->second, boxWidth, align);
    }
    // Each try shrinks the size by what the text overflows its box by, so that a few tries
    // reach a size that fits; the smallest size is drawn whatever it measures.
    int size = pixelSize;
    TextTexture rendered;
    for (int attempt = 0; attempt < FIT_ATTEMPTS; ++attempt) {
        const int widest = WidestWord(text, size);
        if (widest > boxWidth) {
            // The division rounds down: a word 250 pixels wide at size 40, in a box of 200, gives
            // size 32.
            size = std::max(MIN_PIXEL_SIZE, size * boxWidth / widest);
        }
        rendered = Get(text, size, boxWidth, align);
        if (rendered.height <= boxHeight && rendered.width <= boxWidth) {
            break;
        }
        if (size <= MIN_PIXEL_SIZE) {
            break;
        }
        const double overflow = std::max(static_cast<double>(rendered.height) / boxHeight,
                                         static_cast<double>(rendered.width) / boxWidth);
        // The square root is taken because a smaller size both lowers the lines and fits more
        // words on each: at size 40, a text twice as high as its box is tried next at 28. Taking
        // off at least 1 keeps the search moving when the overflow is slight.
        size = std::max(MIN_PIXEL_SIZE,
                        std::min(size - 1, static_cast<int>(size / std::sqrt(overflow))));
    }
    fittedSizes_.emplace(std::move(key), size);
    return rendered;
}

void TextTextures::EndFrame() {
    ++frame_;
    std::erase_if(entries_, [this](auto& item) {
        if (frame_ - item.second.lastUsed <= UNUSED_FRAMES) {
            return false;
        }
        if (item.second.rendered.texture) {
            SDL_DestroyTexture(item.second.rendered.texture);
        }
        return true;
    });
    // The sizes are small, but a counting score leaves one a number: they go with the
    // textures they led to.
    if (fittedSizes_.size() > entries_.size() * 2 + 64) {
        fittedSizes_.clear();
    }
    std::erase_if(fonts_, [this](auto& item) {
        if (frame_ - item.second.lastUsed <= UNUSED_FONT_FRAMES) {
            return false;
        }
        TTF_CloseFont(item.second.font);
        return true;
    });
}

} // namespace Tessel::Platform::Sdl
