// The game's window: SDL and its image and font libraries started for the life of the window,
// a resizable, high-DPI aware window with an accelerated renderer where a graphics card draws
// (SDL's software renderer otherwise), the window's events turned into pointer samples in screen
// pixels, and screenshots of the frame just drawn.
#pragma once

#include "backends/frontend/touch_feed.h"
#include "core/rect_layout.h"
#include "platform/device.h"

#include <SDL.h>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace Tessel::Platform::Sdl {

// A phone's portrait proportions, width to height.
constexpr int PORTRAIT_WIDTH = 9;
constexpr int PORTRAIT_HEIGHT = 16;

struct WindowOptions {
    std::string title = "Tessel";
    int width = 450;  // window points, a phone's portrait proportions
    int height = 800; // window points
};

enum class WindowEvent {
    None,    // nothing but pointer samples
    Closed,  // the player closed the window
    Exposed, // the window was resized or shown again: what it showed must be drawn whole
};

class SdlWindow {
public:
    // Nothing when SDL cannot open a window (no display); `error` says why.
    static std::unique_ptr<SdlWindow> Open(const WindowOptions& options, std::string& error);
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;
    ~SdlWindow();

    SDL_Renderer& Renderer() const { return *renderer_; }
    // Whether what was drawn stays in the renderer's target after it is presented, so that the
    // next frame need only draw what changed: true of the software renderer, which draws into
    // the window's own pixels; a graphics card's back buffer is undefined after presenting.
    bool KeepsFrame() const { return keepsFrame_; }
    // The game's screen, in pixels: the whole drawable of a window as tall as a phone's or
    // taller, and the middle of a wider one, which the game cannot lay out, between two bars.
    // Larger than the window's points on a high-DPI screen.
    ScreenSize DrawableSize() const;
    // Makes the renderer draw on the game's screen; once a frame, before drawing.
    void UseGameScreen();
    // A window point, as the mouse reports it, in screen pixels from the bottom-left corner.
    Core::Vector2 PointToScreen(float x, float y) const;
    // The window point that shows a screen pixel from the bottom-left corner.
    Core::Vector2 ScreenToPoint(Core::Vector2 screen) const;
    // A screen pixel from the bottom-left corner as a point of the screenshot, from its top-left.
    Core::Vector2 ScreenToImage(Core::Vector2 screen) const;

    // Gives the window a new size in points, as dragging its edge would.
    void Resize(int width, int height) { SDL_SetWindowSize(window_, width, height); }
    // Puts a left-button event at a window point on the window's queue, as the mouse would.
    void PushMouseEvent(Frontend::PointerPhase phase, Core::Vector2 point);
    // Puts typed text on the window's queue, as the keyboard would, in pieces as long as one
    // text event holds.
    void PushTextEvent(std::string_view text);
    // Puts a key going down on the window's queue: the erase key or the enter key.
    void PushKeyEvent(Frontend::KeyAction key);
    // Reads every pending event, queueing mouse and finger samples and typed keys on `feed`.
    WindowEvent PumpEvents(Frontend::TouchFeed& feed);
    // The application is in the background: its window minimised or hidden, or, where the
    // system says so, the application sent behind another one.
    bool InBackground() const { return inBackground_; }
    // Saves what has been drawn and not yet presented as a PNG file; false with `error` set
    // when it cannot.
    bool SaveScreenshot(const std::filesystem::path& file, std::string& error) const;
    void Present() { SDL_RenderPresent(renderer_); }

private:
    SdlWindow() = default;
    // The game's screen within the drawable, in pixels from its top-left corner.
    SDL_Rect GameScreen() const;
    // Drawable pixels for each window point, along each axis.
    Core::Vector2 PixelsPerPoint() const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool keepsFrame_ = false;
    SDL_FingerID finger_ = 0; // the finger that drives the touch
    bool fingerDown_ = false;
    bool inBackground_ = false;
};

} // namespace Tessel::Platform::Sdl
