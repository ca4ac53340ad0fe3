/*
 * Opens the window and its renderer, converts between the window's coordinates and the game's, and
 * feeds input to the game. Open starts the libraries and tries renderers in turn; the destructor
 * takes it all down again. GameScreen picks the part of the drawable the game uses, and the
 * coordinate conversions, the viewport and the screenshot size all rest on it. The Push methods
 * put made-up input on SDL's own queue, so it reaches the TouchFeed through PumpEvents along the
 * same path as real input.
 */
#include "backends/sdl/sdl_window.h"

#include <SDL_image.h>
#include <SDL_opengl.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Tessel::Platform::Sdl {

namespace {

// Whether the renderer draws through OpenGL that runs on the processor (Mesa's llvmpipe,
// softpipe or swrast): every frame then goes through a slow emulation of a graphics card and a
// copy to the window, where SDL's own software renderer draws straight into the window's
// pixels for a fraction of the time.
bool DrawsThroughSoftwareOpenGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    // Six characters are compared so that "opengles" and "opengles2" match as well as "opengl".
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        std::strncmp(info.name, "opengl", 6) != 0) {
        return false;
    }
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    // The function is looked up through SDL, and its answer depends on the OpenGL context that
    // creating the renderer has just made current. A missing function or name counts as not
    // software, which keeps the renderer.
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const auto* name = getString ? reinterpret_cast<const char*>(getString(GL_RENDERER)) : nullptr;
    if (!name) {
        return false;
    }
    // The driver's name carries more than the keyword, such as versions, so it is searched rather
    // than compared whole.
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
        if (std::strstr(name, software)) {
            return true;
        }
    }
    return false;
}

} // namespace

// Until the SdlWindow object exists, each failure has to undo the earlier steps itself; after
// that, returning drops the unique_ptr and the destructor cleans up, whichever of the window and
// renderer were made.
std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowOptions& options, std::string& error) {
    // SDL reads this hint when a texture is created, so it has to be set before the first one; "1"
    // asks for linear filtering.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // Touches come as finger events only; mouse events made from them would double each touch.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Without a display server SDL may still start on a driver that shows nothing to anyone
    // (a console's framebuffer, an offscreen surface); unless one is asked for by name, a
    // window needs a display to appear on.
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // A variable that is set but empty counts as unset.
    if ((!display || !*display) && (!wayland || !*wayland) && (!driver || !*driver)) {
        error = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return nullptr;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    if (TTF_Init() != 0) {
        error = std::string("the font library cannot start: ") + TTF_GetError();
        SDL_Quit();
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<SdlWindow> window(new SdlWindow());
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
    window->window_ =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         options.width, options.height, flags);
    if (!window->window_) {
        error = std::string("no window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window->window_, 180, 320);
    // Three attempts follow, each only if no renderer is left from the one before: accelerated
    // with vertical sync, then software, then accelerated without asking for vertical sync.
    window->renderer_ = SDL_CreateRenderer(window->window_, -1,
                                           SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // A renderer named in SDL_RENDER_DRIVER is kept as it is.
    const char* named = std::getenv("SDL_RENDER_DRIVER");
    if (window->renderer_ && (!named || !*named) && DrawsThroughSoftwareOpenGl(window->renderer_)) {
        // A window can have only one renderer at a time, so the slow one must go before another is
        // created; the null pointer then leads into the software attempt.
        SDL_DestroyRenderer(window->renderer_);
        window->renderer_ = nullptr;
    }
    if (!window->renderer_) {
        // The window's pixels go to the display as they are, not through an OpenGL texture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        window->renderer_ = SDL_CreateRenderer(window->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!window->renderer_) {
        // A display that offers no framebuffer of its own to a window still has OpenGL, slow
        // as it is.
        window->renderer_ = SDL_CreateRenderer(window->window_, -1, SDL_RENDERER_ACCELERATED);
    }
    if (!window->renderer_) {
        error = std::string("no renderer: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(window->renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    // Asked of the renderer actually obtained, since any of the attempts, or SDL_RENDER_DRIVER,
    // may have decided which one it is.
    window->keepsFrame_ = SDL_GetRendererInfo(window->renderer_, &info) == 0 && info.name &&
                          std::strcmp(info.name, "software") == 0;
    // Typed text arrives as text events, composed by the system's keyboard layout.
    SDL_StartTextInput();
    return window;
}

// The renderer goes before its window, and both before SDL itself. Textures die with the renderer,
// so objects that destroy their own textures, as SpriteTextures does, must be gone before this
// runs.
SdlWindow::~SdlWindow() {
    if (renderer_) {
        SDL_DestroyRenderer(renderer_);
    }
    if (window_) {
        SDL_DestroyWindow(window_);
    }
    TTF_Quit();
    SDL_Quit();
}

SDL_Rect SdlWindow::GameScreen() const {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    // The widest game screen this height allows. A 1000 by 800 drawable gives 800 * 9 / 16 = 450,
    // so the screen is 450 wide and starts at (1000 - 450) / 2 = 275; a 400 by 800 one is used
    // whole. The divisions round down, so an odd pixel left over goes to the right bar.
    const int widest = height * PORTRAIT_WIDTH / PORTRAIT_HEIGHT;
    if (width <= widest) {
        return {0, 0, width, height};
    }
    return {(width - widest) / 2, 0, widest, height};
}

ScreenSize SdlWindow::DrawableSize() const {
    const SDL_Rect screen = GameScreen();
    return {screen.w, screen.h};
}

void SdlWindow::UseGameScreen() {
    const SDL_Rect screen = GameScreen();
    // Drawing coordinates now count from the game screen's top-left corner, and drawing is clipped
    // to it.
    SDL_RenderSetViewport(renderer_, &screen);
}

Core::Vector2 SdlWindow::PixelsPerPoint() const {
    int windowWidth = 1;
    int windowHeight = 1;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    // A 450-point window with 900 pixels across gives 2. The lower limit of 1 keeps a window
    // reported with no size from dividing by zero.
    return {static_cast<float>(width) / static_cast<float>(std::max(windowWidth, 1)),
            static_cast<float>(height) / static_cast<float>(std::max(windowHeight, 1))};
}

// Window points count down from the top, screen pixels up from the bottom. With a 1000 by 800
// drawable at scale 1, the point (300, 100) becomes (300 - 275, 800 - 100) = (25, 700). Nothing is
// clamped: a point on the left bar has a negative x, and one on the right bar an x of 450 or more.
Core::Vector2 SdlWindow::PointToScreen(float x, float y) const {
    const Core::Vector2 scale = PixelsPerPoint();
    const SDL_Rect screen = GameScreen();
    return {x * scale.x - static_cast<float>(screen.x),
            static_cast<float>(screen.y + screen.h) - y * scale.y};
}

// The exact inverse of PointToScreen: (25, 700) in the same window goes back to (300, 100). The
// two must change together.
Core::Vector2 SdlWindow::ScreenToPoint(Core::Vector2 screen) const {
    const Core::Vector2 scale = PixelsPerPoint();
    const SDL_Rect area = GameScreen();
    return {(screen.x + static_cast<float>(area.x)) / scale.x,
            (static_cast<float>(area.y + area.h) - screen.y) / scale.y};
}

void SdlWindow::PushMouseEvent(Frontend::PointerPhase phase, Core::Vector2 point) {
    // Zeroing the event leaves `which` at 0, which is not SDL_TOUCH_MOUSEID, so PumpEvents does
    // not discard it as a mouse event made from a touch.
    SDL_Event event{};
    const auto x = static_cast<Sint32>(std::lround(point.x));
    const auto y = static_cast<Sint32>(std::lround(point.y));
    const Uint32 windowId = SDL_GetWindowID(window_);
    if (phase == Frontend::PointerPhase::Move) {
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = windowId;
        event.motion.state = SDL_BUTTON_LMASK;
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.type =
            phase == Frontend::PointerPhase::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = windowId;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = phase == Frontend::PointerPhase::Down ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
    }
    SDL_PushEvent(&event);
}

void SdlWindow::PushTextEvent(std::string_view text) {
    // SDL's text field holds 32 bytes, which leaves 31 for a piece. Sixteen two-byte characters
    // make 32 bytes: the cut at 31 falls inside the last one, the loop below steps back to 30, and
    // the text goes out as pieces of 30 and 2 bytes.
    constexpr std::size_t CAPACITY = sizeof(SDL_TextInputEvent::text) - 1; // bytes, without the end
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t length = std::min(CAPACITY, text.size() - at);
        // A piece ends on a whole character, never inside one of UTF-8's several bytes.
        while (at + length < text.size() && length > 0 &&
               (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80) {
            --length;
        }
        // Only malformed text gets here, where a whole piece's worth of continuation bytes
        // follows; the rest is dropped, because a piece of no length would repeat forever.
        if (length == 0) {
            return;
        }
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = SDL_GetWindowID(window_);
        text.copy(event.text.text, length, at);
        event.text.text[length] = '\0';
        SDL_PushEvent(&event);
        at += length;
    }
}

void SdlWindow::PushKeyEvent(Frontend::KeyAction key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = SDL_GetWindowID(window_);
    event.key.state = SDL_PRESSED;
    // Any action other than Confirm is sent as backspace.
    event.key.keysym.sym = key == Frontend::KeyAction::Confirm ? SDLK_RETURN : SDLK_BACKSPACE;
    event.key.keysym.scancode =
        key == Frontend::KeyAction::Confirm ? SDL_SCANCODE_RETURN : SDL_SCANCODE_BACKSPACE;
    SDL_PushEvent(&event);
}

// The bars need no offset here, as both sides are measured within the game's screen; only y is
// flipped, so (25, 700) on a screen 800 high becomes (25, 100).
Core::Vector2 SdlWindow::ScreenToImage(Core::Vector2 screen) const {
    return {screen.x, static_cast<float>(DrawableSize().height) - screen.y};
}

namespace {

Core::PointerButton ButtonOf(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_RIGHT:
        return Core::PointerButton::Secondary;
    case SDL_BUTTON_MIDDLE:
        return Core::PointerButton::Middle;
    // Extra buttons, such as those on a mouse's side, act as the primary one.
    default:
        return Core::PointerButton::Primary;
    }
}

} // namespace

// Drains the whole queue even after a close request, and returns one result for all of it: Closed
// outranks Exposed, whichever came first, and Exposed outranks None.
WindowEvent SdlWindow::PumpEvents(Frontend::TouchFeed& feed) {
    WindowEvent result = WindowEvent::None;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            result = WindowEvent::Closed;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            inBackground_ = true;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            inBackground_ = false;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                event.window.event == SDL_WINDOWEVENT_HIDDEN) {
                inBackground_ = true;
            } else if (event.window.event == SDL_WINDOWEVENT_RESTORED ||
                       event.window.event == SDL_WINDOWEVENT_SHOWN) {
                inBackground_ = false;
            }
            // A restored window is handled twice: it ends the background state above and asks for
            // a whole redraw here.
            if (result != WindowEvent::Closed &&
                (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                 event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                 event.window.event == SDL_WINDOWEVENT_RESTORED)) {
                result = WindowEvent::Exposed;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID) {
                feed.Push({event.type == SDL_MOUSEBUTTONDOWN ? Frontend::PointerPhase::Down
                                                             : Frontend::PointerPhase::Up,
                           ButtonOf(event.button.button),
                           PointToScreen(static_cast<float>(event.button.x),
                                         static_cast<float>(event.button.y))});
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                // Motion is reported as Primary whichever button is held, or none.
                feed.Push({Frontend::PointerPhase::Move, Core::PointerButton::Primary,
                           PointToScreen(static_cast<float>(event.motion.x),
                                         static_cast<float>(event.motion.y))});
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // One finger plays: the first one down, until it lifts.
            if (event.type == SDL_FINGERDOWN && !fingerDown_) {
                fingerDown_ = true;
                finger_ = event.tfinger.fingerId;
            } else if (!fingerDown_ || event.tfinger.fingerId != finger_) {
                // This leaves the switch, so the event is dropped. It catches a second finger
                // while the first is down, and also the movement of a finger still resting after
                // the playing one has lifted: that finger has to go down again to play.
                break;
            }
            // A finger's place is a fraction of the window.
            int windowWidth = 1;
            int windowHeight = 1;
            SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
            // Multiplying by the window's size in points, not pixels, gives what PointToScreen
            // expects; it applies the pixel scale itself.
            const Core::Vector2 position =
                PointToScreen(event.tfinger.x * static_cast<float>(windowWidth),
                              event.tfinger.y * static_cast<float>(windowHeight));
            Frontend::PointerPhase phase = Frontend::PointerPhase::Move;
            if (event.type == SDL_FINGERDOWN) {
                phase = Frontend::PointerPhase::Down;
            } else if (event.type == SDL_FINGERUP) {
                phase = Frontend::PointerPhase::Up;
                fingerDown_ = false;
            }
            feed.Push({phase, Core::PointerButton::Primary, position});
            break;
        }
        case SDL_TEXTINPUT:
            feed.Push(Frontend::KeySample{Frontend::KeyAction::Type, event.text.text});
            break;
        case SDL_KEYDOWN:
            // Ordinary characters are left out here because they arrive as SDL_TEXTINPUT; handling
            // them too would type them twice. Repeats are not filtered, so holding backspace goes
            // on erasing.
            if (event.key.keysym.sym == SDLK_BACKSPACE) {
                feed.Push(Frontend::KeySample{Frontend::KeyAction::Erase, {}});
            } else if (event.key.keysym.sym == SDLK_RETURN ||
                       event.key.keysym.sym == SDLK_KP_ENTER) {
                feed.Push(Frontend::KeySample{Frontend::KeyAction::Confirm, {}});
            } else if (event.key.keysym.sym == SDLK_v && (event.key.keysym.mod & KMOD_CTRL)) {
                // Pasting types what the clipboard holds.
                if (char* pasted = SDL_GetClipboardText()) {
                    feed.Push(Frontend::KeySample{Frontend::KeyAction::Type, pasted});
                    // SDL allocates the clipboard text for the caller, who has to release it with
                    // SDL_free.
                    SDL_free(pasted);
                }
            }
            break;
        default:
            break;
        }
    }
    return result;
}

bool SdlWindow::SaveScreenshot(const std::filesystem::path& file, std::string& error) const {
    const ScreenSize size = DrawableSize();
    // The surface has the game screen's size, not the drawable's: 450 by 800 for a drawable of
    // 1000 by 800. Its format must stay the one named in the read below, which copies raw pixels
    // into it.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    bool saved = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels,
                                      surface->pitch) == 0;
    if (saved) {
        saved = IMG_SavePNG(surface, file.string().c_str()) == 0;
    }
    if (!saved) {
        // SDL_image reports through SDL's own error text, so this one message serves a failed read
        // and a failed save alike.
        error = file.string() + ": " + SDL_GetError();
    }
    SDL_FreeSurface(surface);
    return saved;
}

} // namespace Tessel::Platform::Sdl
