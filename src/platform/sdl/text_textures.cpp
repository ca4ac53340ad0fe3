/*
 * Renders each combination of text, size, wrap width and alignment into a texture and hands the
 * same one back until it has gone unused too long. A new text first gets a font of its size,
 * opened on demand; a text already kept does not touch the font, so the two age separately. One
 * failed font opening stops all text for the life of the object. Destruction releases textures and
 * fonts, so it must come before the renderer and SDL_ttf are shut down.
 */
#include "platform/sdl/text_textures.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>

namespace Tessel::Platform::Sdl {

namespace {

constexpr int MAX_PIXEL_SIZE = 400;

} // namespace

TextTextures::TextTextures(SDL_Renderer& renderer, std::filesystem::path fontFile, Core::Log& log)
    : renderer_(renderer), fontFile_(std::move(fontFile)), log_(log) {}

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
    // A larger request is rendered at 400, and the width and height returned are those of that
    // smaller picture.
    pixelSize = std::min(pixelSize, MAX_PIXEL_SIZE);
    // Zero makes SDL_ttf break lines only at newlines; a negative width would become a huge one in
    // the unsigned cast below.
    wrapWidth = std::max(wrapWidth, 0);
    std::string key = std::to_string(pixelSize) + ':' + std::to_string(wrapWidth) + ':' +
                      std::to_string(static_cast<int>(align)) + ':';
    // The text comes last, so colons in it cannot make two keys alike: "1:2" at 32 pixels, width
    // 300, centred, gives "32:300:1:1:2".
    key += text;
    if (const auto found = entries_.find(key); found != entries_.end()) {
        found->second.lastUsed = frame_;
        return found->second.rendered;
    }
    TTF_Font* font = FontOfSize(pixelSize);
    if (!font) {
        return {};
    }
    // Alignment is a setting of the font, which all texts of this size share, so it is set before
    // every rendering.
    TTF_SetFontWrappedAlign(font, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                              : TTF_WRAPPED_ALIGN_CENTER);
    // SDL_ttf needs a terminating null, which a string_view does not promise.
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
    std::erase_if(fonts_, [this](auto& item) {
        // Textures already rendered outlive their font, and erasing the entry makes `FontOfSize`
        // open the font afresh next time.
        if (frame_ - item.second.lastUsed <= UNUSED_FONT_FRAMES) {
            return false;
        }
        TTF_CloseFont(item.second.font);
        return true;
    });
}

} // namespace Tessel::Platform::Sdl
