// The game in a phone's browser: the page's canvas opens at the login screen, with the accounts
// and the duel's rooms of the tessel-server that served the page, or at a level when the address
// names one (`?level=N&seed=S`, as the desktop's --level and --seed), fed with the browser's
// frames in fixed steps, with touches or the mouse and with the keyboard. For tests the page
// answers `window.tessel.board()` with the board as the desktop's "board" script command prints
// it.
#include "backends/file_analytics/file_analytics.h"
#include "backends/frontend/fixed_step_clock.h"
#include "backends/frontend/look_animator.h"
#include "backends/frontend/touch_feed.h"
#include "backends/headless/memory_key_value_store.h"
#include "backends/headless/memory_protected_store.h"
#include "backends/net/network_room_client.h"
#include "backends/social/not_set_up_facebook_login.h"
#include "backends/social/not_set_up_google_sign_in.h"
#include "backends/web/canvas_renderer.h"
#include "backends/web/fetch_account_service.h"
#include "backends/web/web_audio_output.h"
#include "backends/web/web_device.h"
#include "backends/web/web_key_value_store.h"
#include "backends/web/web_socket_room_transport.h"
#include "client/board_view.h"
#include "client/game_client.h"
#include "core/graphic.h"
#include "core/log.h"
#include "core/popup.h"
#include "core/resource_error.h"
#include "core/resources.h"
#include "core/text_field.h"
#include "game/common/file_utils.h"
#include "game/common/level.h"
#include "game/common/orvane_auth_service.h"
#include "game/common/string_serializer_utils.h"
#include "snapshot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>

namespace Tessel::Web {

namespace {

using Platform::Frontend::KeyAction;
using Platform::Frontend::PointerPhase;

// The background behind the board, a deep violet, as on the desktop.
constexpr Platform::Frontend::Rgba BACKGROUND{46, 28, 72, 255};
// Script time of the frames most recently run, kept for the page's measurements.
constexpr std::size_t MEASURED_FRAMES = 600;
constexpr const char* ANALYTICS_FOLDER = "/data";
// The name the other player of a duel sees.
constexpr const char* NICK_NAME = "Player";

// clang-format off
// A whole number of the address's query, or -1 when it is absent or not one.
EM_JS(int, WebQueryNumber, (const char* name), {
    const text = new URLSearchParams(window.location.search).get(UTF8ToString(name));
    if (text === null || text.length === 0 || text.length > 9 || /[^0-9]/.test(text)) {
        return -1;
    }
    return parseInt(text, 10);
});
// Fills `screen` with the canvas's pixels, the pixel ratio and its place on the page.
EM_JS(void, WebScreen, (double* screen), {
    const measured = Module.web.screen();
    for (let i = 0; i < measured.length; ++i) {
        HEAPF64[(screen >> 3) + i] = measured[i];
    }
});
EM_JS(void, WebNotice, (const char* text), { Module.web.notice(UTF8ToString(text)); });
EM_JS(void, WebPreloadArt, (), { Module.web.preloadArt(); });
EM_JS(void, WebReady, (), { Module.web.ready(); });
EM_JS(char*, WebRoomsUrl, (), { return Module.web.toHeap(Module.web.roomsUrl()); });
// The next key the player pressed (its action, and the text typed), which the caller frees;
// nothing when none is waiting.
EM_JS(char*, WebTakeKey, (int* action), {
    const key = Module.web.keyboard.take();
    if (!key) {
        return 0;
    }
    HEAP32[action >> 2] = key.action;
    return Module.web.toHeap(key.text);
});
EM_JS(void, WebWantText, (int wants, int secret), {
    Module.web.keyboard.want(wants !== 0, secret !== 0);
});
// clang-format on

// Where the browser keeps the player's data, and where the game's events are reported.
struct WebPlayerData {
    std::unique_ptr<Platform::KeyValueStore> store;
    std::unique_ptr<Platform::Analytics> analytics;
};

class WebRun {
public:
    explicit WebRun(WebPlayerData playerData)
        : playerData_(std::move(playerData)), room_(RoomSettings(), MakeTransport()),
          auth_(Game::Common::OrvaneAuthServices{accounts_, *playerData_.store, protected_, device_,
                                                 facebook_, google_, Core::StandardErrorLog()},
                AuthSettings()),
          client_("/assets", audio_,
                  Client::GameClientServices{*playerData_.store, *playerData_.analytics, device_,
                                             room_, &auth_}),
          looks_(client_.GetEngine()), renderer_(looks_), pointers_(client_.Scenes()) {
        client_.GetEngine().SetAnimationListener(&looks_);
        renderer_.SetBackground(BACKGROUND);
    }
    ~WebRun() { client_.GetEngine().SetAnimationListener(nullptr); }

    Client::GameClient& Client() { return client_; }

    // Follows the canvas's size before the first scene is built, so its first layout fits.
    void FollowScreen();
    // One of the browser's frames: the due steps, then the drawing.
    void Frame();
    // A pointer sample at a point of the canvas, in CSS pixels from its top-left corner.
    void Pointer(PointerPhase phase, Core::PointerButton button, double x, double y);
    // The board as the "board" query answers it, cells in CSS pixels from the page's top-left.
    std::string BoardJson() const;
    // The script time of the frames measured since the last call, as a JSON array.
    std::string TakeFrameTimes();
    // Tells the page whether a text field wants the keyboard now.
    void FollowKeyboard();
    // The same at a touch's end, inside the browser's handler of it, where alone a phone lets
    // the page show its on-screen keyboard: a tap shorter than a frame has not reached the game
    // yet, so the field it began on counts as focused already.
    void FollowKeyboardAtTouchEnd();

private:
    static Platform::Net::NetworkRoomSettings RoomSettings();
    static std::unique_ptr<Platform::Net::RoomTransport> MakeTransport() {
        return std::make_unique<Platform::Web::WebSocketRoomTransport>();
    }
    static Game::Common::OrvaneAuthSettings AuthSettings() {
        Game::Common::OrvaneAuthSettings settings;
        settings.deviceModel = "browser";
        settings.operatingSystem = "web";
        return settings;
    }
    // The keys pressed since the last frame, to the touch feed in the order they came.
    void TakeKeys();
    // Tells the page whether `field` (or nothing) wants text, and whether it is a secret.
    void WantText(const Core::TextField* field);

    Platform::Web::WebDevice device_;
    Platform::Web::WebAudioOutput audio_;
    WebPlayerData playerData_;
    // The accounts and the rooms of the server that served the page.
    Platform::Web::FetchAccountService accounts_;
    Platform::Net::NetworkRoomClient room_;
    // The remembered login is a credential, which the browser's storage would keep in the clear:
    // it is kept for this visit only, and a player who logged in with an e-mail address logs in
    // again after a reload.
    Platform::Headless::MemoryProtectedStore protected_;
    Platform::Social::NotSetUpFacebookLogin facebook_;
    Platform::Social::NotSetUpGoogleSignIn google_;
    Game::Common::OrvaneAuthService auth_;
    Client::GameClient client_;
    Platform::Frontend::LookAnimator looks_;
    Platform::Web::CanvasRenderer renderer_;
    Core::PointerInput pointers_;
    Platform::Frontend::TouchFeed feed_;
    Platform::Frontend::FixedStepClock clock_;
    double ratio_ = 1.0;        // device pixels per CSS pixel
    Core::Vector2 corner_;      // the canvas's top-left corner on the page, CSS pixels
    Core::Vector2 touchStart_;  // where the last press began, screen pixels from the bottom left
    double lastFrame_ = -1.0;   // milliseconds of the browser's clock
    bool refitPending_ = false; // the screen's size changed since the board was fitted
    std::deque<double> frames_; // milliseconds of script time
    bool readyReported_ = false;
};

Platform::Net::NetworkRoomSettings WebRun::RoomSettings() {
    Platform::Net::NetworkRoomSettings settings;
    char* url = WebRoomsUrl();
    settings.serviceUrl = url;
    std::free(url);
    settings.nickName = NICK_NAME;
    // The login comes after the room client is made, so the ticket is read at every connect.
    settings.sessionTicket = [] { return Game::Common::OrvaneAuthService::SessionTicket; };
    settings.log = [](std::string_view line) { Core::StandardErrorLog().Warning(line); };
    return settings;
}

void WebRun::TakeKeys() {
    int action = 0;
    while (char* text = WebTakeKey(&action)) {
        Platform::Frontend::KeySample key;
        key.action = static_cast<KeyAction>(action);
        key.text = text;
        std::free(text);
        feed_.Push(std::move(key));
    }
}

void WebRun::FollowKeyboard() {
    WantText(client_.GetEngine().keyboard.Focused());
}

void WebRun::FollowKeyboardAtTouchEnd() {
    const Core::TextField* field = client_.GetEngine().keyboard.Focused();
    if (!field) {
        Core::PointerEventData event;
        for (Core::Node* node = pointers_.Raycast(touchStart_, event); node && !field;
             node = node->GetParent()) {
            if (const Core::TextField* found = node->Find<Core::TextField>();
                found && found->interactable) {
                field = found;
            }
        }
    }
    WantText(field);
}

void WebRun::WantText(const Core::TextField* field) {
    const bool secret = field && field->textComponent && field->textComponent->obscured;
    WebWantText(field ? 1 : 0, secret ? 1 : 0);
}

void WebRun::FollowScreen() {
    double screen[5] = {};
    WebScreen(screen);
    const Platform::ScreenSize size{static_cast<int>(screen[0]), static_cast<int>(screen[1])};
    ratio_ = screen[2];
    corner_ = {static_cast<float>(screen[3]), static_cast<float>(screen[4])};
    // The page keeps the canvas inside the phone's safe area, so all of it is safe.
    const Platform::PixelRect safe{0.0f, 0.0f, static_cast<float>(size.width),
                                   static_cast<float>(size.height)};
    Core::Engine& engine = client_.GetEngine();
    const bool resized = engine.screen.width != size.width || engine.screen.height != size.height;
    engine.screen = {size.width, size.height};
    device_.SetScreen(size, safe);
    refitPending_ = refitPending_ || resized;
}

void WebRun::Frame() {
    const double began = emscripten_get_now();
    FollowScreen();
    if (lastFrame_ >= 0.0) {
        clock_.AddRealTime(
            static_cast<Core::Microseconds>(std::llround((began - lastFrame_) * 1000.0)));
    }
    lastFrame_ = began;
    TakeKeys();
    // What the server answered since the last frame, before the steps that act on it.
    accounts_.Poll();
    room_.Poll();
    Core::Engine& engine = client_.GetEngine();
    for (int steps = 0;
         steps < Platform::Frontend::FixedStepClock::MAX_STEPS_PER_FRAME && clock_.NextStep() > 0;
         ++steps) {
        feed_.BeforeStep(engine, &pointers_);
        engine.Step(clock_.NextStep());
        clock_.ConsumeStep();
    }
    FollowKeyboard();
    if (std::optional<Client::BoardArea> area = Client::BoardMask(client_.Board())) {
        renderer_.SetWorldMask(area->mask, std::move(area->holes));
    } else {
        renderer_.SetWorldMask(std::nullopt);
    }
    renderer_.Draw(engine, client_.Scenes());
    if (refitPending_) {
        // The canvases were laid out for the new size while drawing; the board follows them.
        refitPending_ = false;
        if (Game::Common::GameBoard* board = client_.Board()) {
            board->RefitCamera();
        }
    }
    if (!readyReported_ && !EM_ASM_INT({ return Module.web.artLoading() ? 1 : 0; })) {
        readyReported_ = true;
        WebReady();
    }
    frames_.push_back(emscripten_get_now() - began);
    if (frames_.size() > MEASURED_FRAMES) {
        frames_.pop_front();
    }
}

void WebRun::Pointer(PointerPhase phase, Core::PointerButton button, double x, double y) {
    const double height = static_cast<double>(client_.GetEngine().screen.height);
    const Core::Vector2 point{static_cast<float>(x * ratio_),
                              static_cast<float>(height - y * ratio_)};
    if (phase == PointerPhase::Down) {
        touchStart_ = point;
    }
    feed_.Push({phase, button, point});
}

std::string WebRun::BoardJson() const {
    const Core::Engine& engine = client_.GetEngine();
    const double height = static_cast<double>(engine.screen.height);
    return Lab::BoardReport(client_.Scene(), engine.NowSeconds(),
                            [&](int cell) {
                                const Core::Vector2 point =
                                    *Client::CellOnScreen(engine, client_.Board(), cell);
                                return Core::Vector2{
                                    corner_.x + static_cast<float>(point.x / ratio_),
                                    corner_.y + static_cast<float>((height - point.y) / ratio_)};
                            })
        .dump();
}

std::string WebRun::TakeFrameTimes() {
    nlohmann::json times = nlohmann::json::array();
    for (const double time : frames_) {
        times.push_back(time);
    }
    frames_.clear();
    return times.dump();
}

std::unique_ptr<WebRun> run;
// The finger that drives the touch: the first one down, until it lifts.
std::optional<long> finger;

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void*) {
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        if (!touch.isChanged) {
            continue;
        }
        PointerPhase phase = PointerPhase::Move;
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            if (finger) {
                continue;
            }
            finger = touch.identifier;
            phase = PointerPhase::Down;
        } else if (!finger || *finger != touch.identifier) {
            continue;
        } else if (type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL) {
            finger.reset();
            phase = PointerPhase::Up;
        }
        run->Pointer(phase, Core::PointerButton::Primary, static_cast<double>(touch.targetX),
                     static_cast<double>(touch.targetY));
    }
    if (type == EMSCRIPTEN_EVENT_TOUCHEND) {
        run->FollowKeyboardAtTouchEnd();
    }
    // Taken here, so the browser neither scrolls nor makes mouse events of the touch.
    return EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void*) {
    const Core::PointerButton button = event->button == 2   ? Core::PointerButton::Secondary
                                       : event->button == 1 ? Core::PointerButton::Middle
                                                            : Core::PointerButton::Primary;
    const PointerPhase phase = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? PointerPhase::Down
                               : type == EMSCRIPTEN_EVENT_MOUSEUP ? PointerPhase::Up
                                                                  : PointerPhase::Move;
    run->Pointer(phase, button, static_cast<double>(event->targetX),
                 static_cast<double>(event->targetY));
    return EM_TRUE;
}

// The page hidden (another tab, the phone's home screen) or shown again.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    run->Client().OnApplicationPause(event->hidden != 0);
    return EM_FALSE;
}

// The page is closing or going to another address.
const char* OnUnload(int, const void*, void*) {
    run->Client().OnApplicationQuit();
    return nullptr; // nothing to ask the player
}

void OnFrame() {
    run->Frame();
}

// The player's data on the browser's storage, or in memory for this visit with a notice.
WebPlayerData OpenPlayerData() {
    WebPlayerData data;
    // No analytics service serves the browser yet: the events go to a file of the page's own
    // memory, as the desktop's go to its data directory, and end with the visit.
    std::error_code ignored;
    std::filesystem::create_directories(ANALYTICS_FOLDER, ignored);
    data.analytics = std::make_unique<Platform::FileAnalytics::FileAnalytics>(ANALYTICS_FOLDER);
    Platform::Web::WebKeyValueStore::Opened opened =
        Platform::Web::WebKeyValueStore::Open(Core::StandardErrorLog());
    if (opened.store) {
        data.store = std::move(opened.store);
    } else {
        const std::string notice =
            "Your progress will not be kept after this visit: " + opened.error +
            ". Leave private browsing or allow this site to store data to keep it.";
        WebNotice(notice.c_str());
        Core::StandardErrorLog().Warning(notice);
        data.store = std::make_unique<Platform::Headless::MemoryKeyValueStore>();
    }
    return data;
}

int Start() {
    WebPreloadArt();
    try {
        run = std::make_unique<WebRun>(OpenPlayerData());
    } catch (const Core::ResourceError& problem) {
        for (const std::string& line : problem.problems) {
            Core::StandardErrorLog().Error(line);
        }
        WebNotice(("The game cannot start: " + problem.problems.front()).c_str());
        return 1;
    }
    Client::GameClient& client = run->Client();
    const int level = WebQueryNumber("level");
    const int seed = WebQueryNumber("seed");
    run->FollowScreen();
    if (level >= 1) {
        Game::Common::LevelPreset preset;
        try {
            preset.level = Game::Common::FileUtils::LoadJsonFile<Game::Common::Level>(
                Game::Common::StringSerializerUtils::SharedSerializer(), client.GetResources(),
                "Levels/" + std::to_string(level));
        } catch (const Core::ResourceError& problem) {
            WebNotice(
                ("There is no level " + std::to_string(level) + ": " + problem.problems.front())
                    .c_str());
            client.Start();
            return 0;
        }
        preset.seed = seed >= 0 ? seed : static_cast<int>(std::random_device{}() % 2147483647u);
        std::printf("tessel: level %d, seed %d\n", level, preset.seed);
        client.StartLevel(std::move(preset));
    } else {
        client.Start();
    }
    return 0;
}

} // namespace

} // namespace Tessel::Web

extern "C" {

// The board as JSON, for `window.tessel.board()`; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* tessel_board() {
    static std::string json;
    json = Tessel::Web::run ? Tessel::Web::run->BoardJson() : std::string("null");
    return json.c_str();
}

// The script time of each frame since the last call, for `window.tessel.frameTimes()`.
EMSCRIPTEN_KEEPALIVE const char* tessel_frame_times() {
    static std::string json;
    json = Tessel::Web::run ? Tessel::Web::run->TakeFrameTimes() : std::string("[]");
    return json.c_str();
}

// The name of the pop-up on top of the screen, or an empty one, for `window.tessel.popup()`.
EMSCRIPTEN_KEEPALIVE const char* tessel_popup() {
    static std::string name;
    const Tessel::Core::Popup* popup =
        Tessel::Web::run ? Tessel::Web::run->Client().CurrentPopup() : nullptr;
    name = popup ? popup->GetNode().name : std::string();
    return name.c_str();
}

// The scene on the screen, for `window.tessel.scene()`.
EMSCRIPTEN_KEEPALIVE const char* tessel_scene() {
    static std::string name;
    name = Tessel::Web::run ? std::string(Tessel::Web::run->Client().Scenes().CurrentSceneName())
                            : std::string();
    return name.c_str();
}

// The whole number the game holds under a key of the player's data, for
// `window.tessel.storedNumber(key)`.
EMSCRIPTEN_KEEPALIVE int tessel_stored_number(const char* key, int fallback) {
    return Tessel::Web::run ? Tessel::Web::run->Client().Store().GetInt(key, fallback) : fallback;
}

} // extern "C"

int main() {
    using namespace Tessel::Web;
    if (Start() != 0) {
        return 1;
    }
    constexpr const char* CANVAS = "#game";
    emscripten_set_touchstart_callback(CANVAS, nullptr, EM_FALSE, OnTouch);
    emscripten_set_touchmove_callback(CANVAS, nullptr, EM_FALSE, OnTouch);
    emscripten_set_touchend_callback(CANVAS, nullptr, EM_FALSE, OnTouch);
    emscripten_set_touchcancel_callback(CANVAS, nullptr, EM_FALSE, OnTouch);
    emscripten_set_mousedown_callback(CANVAS, nullptr, EM_FALSE, OnMouse);
    emscripten_set_mousemove_callback(CANVAS, nullptr, EM_FALSE, OnMouse);
    emscripten_set_mouseup_callback(CANVAS, nullptr, EM_FALSE, OnMouse);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    emscripten_set_beforeunload_callback(nullptr, OnUnload);
    // The browser's own frames drive the game; main returns and the page goes on.
    emscripten_set_main_loop(OnFrame, 0, false);
    return 0;
}
