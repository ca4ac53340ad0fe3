#include "platform/sdl/text_textures.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>

namespace Tessel::Platform::Sdl {

namespace {

// Frames a text may go undrawn before its texture is released.
constexpr long long UNUSED_FRAMES = 120;
constexpr int MAX_PIXEL_SIZE = 400;

} // namespace

TextTextures::TextTextures(SDL_Renderer& renderer, std::filesystem::path fontFile)
    : renderer_(renderer), fontFile_(std::move(fontFile)) {}

TextTextures::~TextTextures() {
    for (auto& [key, entry] : entries_) {
        if (entry.rendered.texture) {
            SDL_DestroyTexture(entry.rendered.texture);
        }
    }
    for (auto& [size, font] : fonts_) {
        TTF_CloseFont(font);
    }
}

TTF_Font* TextTextures::FontOfSize(int pixelSize) {
    if (const auto found = fonts_.find(pixelSize); found != fonts_.end()) {
        return found->second;
    }
    TTF_Font* font = TTF_OpenFont(fontFile_.string().c_str(), pixelSize);
    if (!font) {
        fontReadable_ = false;
        SDL_Log("the font %s cannot be read: %s", fontFile_.string().c_str(), TTF_GetError());
        return nullptr;
    }
    fonts_.emplace(pixelSize, font);
    return font;
}

TextTexture TextTextures::Get(std::string_view text, int pixelSize, int wrapWidth,
                              TextAlign align) {
    if (text.empty() || !fontReadable_ || pixelSize < 1) {
        return {};
    }
    pixelSize = std::min(pixelSize, MAX_PIXEL_SIZE);
    wrapWidth = std::max(wrapWidth, 0);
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
    TTF_SetFontWrappedAlign(font, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                              : TTF_WRAPPED_ALIGN_CENTER);
    const std::string copy(text);
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(font, copy.c_str(), white, static_cast<Uint32>(wrapWidth));
    TextTexture rendered;
    if (surface) {
        rendered.texture = SDL_CreateTextureFromSurface(&renderer_, surface);
        rendered.width = surface->w;
        rendered.height = surface->h;
        SDL_FreeSurface(surface);
        if (rendered.texture) {
            SDL_SetTextureBlendMode(rendered.texture, SDL_BLENDMODE_BLEND);
        }
    }
    entries_.emplace(std::move(key), Entry{rendered, frame_});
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
}

} // namespace Tessel::Platform::Sdl
