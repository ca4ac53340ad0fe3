#include "backends/sdl/sprite_textures.h"

#include "core/log.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>

namespace Tessel::Platform::Sdl {

namespace {

// Largest side a picture is rasterised at; larger requests are stretched from this.
constexpr int MAX_RASTER_SIDE = 2048; // pixels
// About what rasterising a picture costs for each of its pixels, on a processor of today.
constexpr double RASTER_MILLISECONDS_PER_PIXEL = 1e-5;

} // namespace

SpriteTextures::SpriteTextures(SDL_Renderer& renderer, std::filesystem::path artRoot,
                               Core::Log& log)
    : renderer_(renderer), artRoot_(std::move(artRoot)), log_(log) {
    white_ =
        SDL_CreateTexture(&renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (white_) {
        const Uint32 pixel = 0xFFFFFFFFu;
        SDL_UpdateTexture(white_, nullptr, &pixel, 4);
        SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
    } else {
        log_.Error(std::string("no texture for plain rectangles: ") + SDL_GetError());
    }
}

SpriteTextures::~SpriteTextures() {
    for (auto& [key, entry] : textures_) {
        if (entry.texture) {
            SDL_DestroyTexture(entry.texture);
        }
    }
    if (white_) {
        SDL_DestroyTexture(white_);
    }
}

std::filesystem::path SpriteTextures::FileOf(std::string_view name) const {
    return artRoot_ / (std::string(name) + ".svg");
}

bool SpriteTextures::Has(std::string_view name) const {
    std::error_code error;
    return std::filesystem::is_regular_file(FileOf(name), error);
}

SDL_Texture* SpriteTextures::Get(std::string_view name, int width, int height) {
    if (name.empty() || missing_.contains(name)) {
        return nullptr;
    }
    width = std::clamp(width, 1, MAX_RASTER_SIDE);
    height = std::clamp(height, 1, MAX_RASTER_SIDE);
    std::string key(name);
    key += '@' + std::to_string(width) + 'x' + std::to_string(height);
    if (const auto found = textures_.find(key); found != textures_.end()) {
        found->second.lastUsed = frame_;
        return found->second.texture;
    }
    // The first new picture of a frame is always made, so that each frame makes progress; the
    // others only while what they are expected to cost fits in what is left.
    const double expected =
        RASTER_MILLISECONDS_PER_PIXEL * static_cast<double>(width) * static_cast<double>(height);
    if (budget_ && madeThisFrame_ > 0 && spentThisFrame_ + expected > *budget_) {
        deferred_ = true;
        return nullptr;
    }
    const Uint64 started = SDL_GetPerformanceCounter();
    const std::string path = FileOf(name).string();
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    SDL_Surface* surface = file ? IMG_LoadSizedSVG_RW(file, width, height) : nullptr;
    if (file) {
        SDL_RWclose(file);
    }
    if (!surface) {
        log_.Error("no picture for the sprite \"" + std::string(name) + "\": " + IMG_GetError());
        missing_.emplace(name);
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(&renderer_, surface);
    SDL_FreeSurface(surface);
    ++madeThisFrame_;
    spentThisFrame_ += static_cast<double>(SDL_GetPerformanceCounter() - started) * 1e3 /
                       static_cast<double>(SDL_GetPerformanceFrequency());
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    } else if (unmade_.emplace(name).second) {
        log_.Error("no texture for the sprite \"" + std::string(name) + "\" at " +
                   std::to_string(width) + "x" + std::to_string(height) + ": " + SDL_GetError());
    }
    // A failure is kept too, so that the picture is not rasterised again every frame.
    textures_.emplace(std::move(key), Entry{texture, frame_});
    return texture;
}

void SpriteTextures::EndFrame() {
    ++frame_;
    spentThisFrame_ = 0.0;
    madeThisFrame_ = 0;
    deferred_ = false;
    std::erase_if(textures_, [this](auto& item) {
        if (frame_ - item.second.lastUsed <= UNUSED_FRAMES) {
            return false;
        }
        if (item.second.texture) {
            SDL_DestroyTexture(item.second.texture);
        }
        return true;
    });
}

} // namespace Tessel::Platform::Sdl
