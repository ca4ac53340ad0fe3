#include "tessel_app.h"

#include "backends/frontend/fixed_step_clock.h"
#include "backends/frontend/look_animator.h"
#include "backends/frontend/touch_feed.h"
#include "backends/sdl/node_renderer.h"
#include "backends/sdl/sdl_audio_output.h"
#include "backends/sdl/sdl_device.h"
#include "backends/sdl/sdl_window.h"
#include "backends/sdl/sprite_textures.h"
#include "backends/sdl/text_textures.h"
#include "client/board_view.h"
#include "core/base_scene.h"
#include "core/log.h"
#include "core/popup.h"
#include "core/resource_error.h"
#include "core/resources.h"
#include "desktop_client.h"
#include "game/common/file_utils.h"
#include "game/common/level.h"
#include "game/common/string_serializer_utils.h"
#include "server_address.h"
#include "snapshot.h"
#include "touch_script.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace Tessel::Desktop {

using namespace Game::Common;

namespace {

// The background behind the board, a deep violet.
constexpr SDL_Color BACKGROUND{46, 28, 72, 255};
// Game time between the steps of a scripted drag: touch, move onto the other cell, lift.
constexpr double DRAG_STEP_TIME = 0.05; // seconds
// The time a frame may spend rasterising pictures it has not drawn before.
constexpr double RASTER_BUDGET = 4.0; // milliseconds

// What a wait of the script holds for, in words.
std::string DescribeWait(const ScriptAction& wait) {
    switch (wait.waitFor) {
    case ScriptAction::Condition::Scene:
        return "the scene " + wait.file;
    case ScriptAction::Condition::Popup:
        return "the pop-up " + wait.file;
    case ScriptAction::Condition::Play:
        return "play to begin";
    }
    return "nothing";
}

template <class T>
std::optional<T> WholeNumber(std::string_view word) {
    T value{};
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) {
        return std::nullopt;
    }
    return value;
}

// The CPU time of the whole process, every thread of the renderer and the mixer included.
double ProcessCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// One run of the client in its window.
class DesktopRun {
public:
    DesktopRun(const TesselOptions& options, std::ostream& out, std::ostream& err,
               Platform::Sdl::SdlWindow& window, DesktopClient& client,
               std::optional<TouchScript> script)
        : options_(options), out_(out), err_(err), window_(window), device_(client.Device()),
          client_(client), script_(std::move(script)), looks_(client.GetEngine()),
          sprites_(window.Renderer(), options.assetsRoot / "art", client.GetEngine().GetLog()),
          texts_(window.Renderer(), options.fontFile, client.GetEngine().GetLog()),
          renderer_(window.Renderer(), sprites_, texts_, looks_, window.KeepsFrame()),
          pointers_(client.Scenes()) {
        client_.GetEngine().SetAnimationListener(&looks_);
        renderer_.SetBackground(BACKGROUND);
    }
    ~DesktopRun() { client_.GetEngine().SetAnimationListener(nullptr); }

    int Run();

private:
    void FollowScreen();
    // Fits the board's camera to a screen whose size changed.
    void RefitBoard();
    // What a window event asks of the run: a closed window ends it, an exposed one is drawn
    // whole.
    void FollowWindowEvent(Platform::Sdl::WindowEvent event);
    // Tells the game when the window goes to the background or comes back.
    void FollowBackground();
    // Runs the script's actions that are due, and hands the touches they queued on the window
    // to the touch feed at once, so that they reach the rules in the step about to run.
    void RunScriptActions();
    // The due actions, the touches among them queued on the window; whether any were.
    bool QueueScriptActions();
    // Whether what a wait of the script holds for is there now.
    bool WaitHolds(const ScriptAction& wait);
    // The screen point at the centre of a cell, through the camera; nothing without a board.
    std::optional<Core::Vector2> CellOnScreen(int cell) const;
    void UpdateWorldMask();
    void PrintBoard();
    bool TakeScreenshot(const std::filesystem::path& file);
    void ReportFrameTimes();

    const TesselOptions& options_;
    std::ostream& out_;
    std::ostream& err_;
    Platform::Sdl::SdlWindow& window_;
    Platform::Sdl::SdlDevice& device_;
    DesktopClient& client_;
    std::optional<TouchScript> script_;
    Platform::Frontend::LookAnimator looks_;
    Platform::Sdl::SpriteTextures sprites_;
    Platform::Sdl::TextTextures texts_;
    Platform::Sdl::NodeRenderer renderer_;
    Core::PointerInput pointers_;
    Platform::Frontend::TouchFeed feed_;
    Platform::Frontend::FixedStepClock clock_;
    // Mouse events of scripted drags still to come.
    struct PendingTouch {
        double time = 0.0; // seconds of game time
        Platform::Frontend::PointerPhase phase = Platform::Frontend::PointerPhase::Move;
        Core::Vector2 point; // window points
    };
    std::vector<PendingTouch> pendingTouches_;
    std::vector<std::filesystem::path> pendingScreenshots_;
    std::vector<double> frameTimes_; // milliseconds of CPU time
    double redrawnShare_ = 0.0;      // sum over the measured frames of the screen drawn again
    bool quit_ = false;
    bool closed_ = false;       // the player closed the window
    bool inBackground_ = false; // the game was last told it went to the background
    bool refitPending_ = false; // the screen's size changed since the board was fitted
    int failures_ = 0;
};

void DesktopRun::FollowScreen() {
    const Platform::ScreenSize size = window_.DrawableSize();
    Core::Engine& engine = client_.GetEngine();
    const bool resized = engine.screen.width != size.width || engine.screen.height != size.height;
    engine.screen = {size.width, size.height};
    device_.SetScreenSize(size);
    // The canvases lay themselves out for the screen they find when drawn; the board's camera
    // is fitted once when the level is set up, so a resized window fits it again once the
    // interface has been laid out for the new size, after the frame is drawn.
    refitPending_ = refitPending_ || resized;
}

void DesktopRun::RefitBoard() {
    if (!refitPending_) {
        return;
    }
    refitPending_ = false;
    if (GameBoard* board = client_.Board()) {
        board->RefitCamera();
    }
}

std::optional<Core::Vector2> DesktopRun::CellOnScreen(int cell) const {
    return Client::CellOnScreen(client_.GetEngine(), client_.Board(), cell);
}

void DesktopRun::FollowWindowEvent(Platform::Sdl::WindowEvent event) {
    if (event == Platform::Sdl::WindowEvent::Closed) {
        closed_ = true;
        quit_ = true;
    } else if (event == Platform::Sdl::WindowEvent::Exposed) {
        renderer_.Invalidate();
    }
}

void DesktopRun::FollowBackground() {
    if (window_.InBackground() != inBackground_) {
        inBackground_ = window_.InBackground();
        client_.OnApplicationPause(inBackground_);
    }
}

void DesktopRun::RunScriptActions() {
    if (QueueScriptActions()) {
        FollowWindowEvent(window_.PumpEvents(feed_));
    }
}

bool DesktopRun::QueueScriptActions() {
    using Platform::Frontend::PointerPhase;
    const double now = client_.GetEngine().NowSeconds();
    bool touched = false;
    // Scripted touches go through the window's own queue, so they travel the mouse's whole way.
    for (auto touch = pendingTouches_.begin(); touch != pendingTouches_.end();) {
        if (touch->time <= now) {
            window_.PushMouseEvent(touch->phase, touch->point);
            touched = true;
            touch = pendingTouches_.erase(touch);
        } else {
            ++touch;
        }
    }
    if (!script_) {
        return touched;
    }
    const TouchScript::Condition holds = [this](const ScriptAction& wait) {
        return WaitHolds(wait);
    };
    while (std::optional<ScriptAction> action = script_->NextDue(now, holds)) {
        switch (action->kind) {
        case ScriptAction::Kind::Down:
        case ScriptAction::Kind::Move:
        case ScriptAction::Kind::Up: {
            const PointerPhase phase = action->kind == ScriptAction::Kind::Down ? PointerPhase::Down
                                       : action->kind == ScriptAction::Kind::Move
                                           ? PointerPhase::Move
                                           : PointerPhase::Up;
            window_.PushMouseEvent(phase, {action->x, action->y});
            touched = true;
            break;
        }
        case ScriptAction::Kind::Drag: {
            const std::optional<Core::Vector2> from = CellOnScreen(action->from);
            const std::optional<Core::Vector2> to = CellOnScreen(action->to);
            if (!from || !to) {
                err_ << "tessel: drag " << action->from << " " << action->to
                     << ": no such cells on the board\n";
                ++failures_;
                break;
            }
            window_.PushMouseEvent(PointerPhase::Down, window_.ScreenToPoint(*from));
            touched = true;
            pendingTouches_.push_back(
                {action->time + DRAG_STEP_TIME, PointerPhase::Move, window_.ScreenToPoint(*to)});
            pendingTouches_.push_back({action->time + 2.0 * DRAG_STEP_TIME, PointerPhase::Up,
                                       window_.ScreenToPoint(*to)});
            break;
        }
        case ScriptAction::Kind::Type:
            window_.PushTextEvent(action->file);
            touched = true;
            break;
        case ScriptAction::Kind::Enter:
        case ScriptAction::Kind::Erase:
            window_.PushKeyEvent(action->kind == ScriptAction::Kind::Enter
                                     ? Platform::Frontend::KeyAction::Confirm
                                     : Platform::Frontend::KeyAction::Erase);
            touched = true;
            break;
        case ScriptAction::Kind::Screenshot:
            pendingScreenshots_.push_back(action->file);
            break;
        case ScriptAction::Kind::Resize:
            window_.Resize(static_cast<int>(action->x), static_cast<int>(action->y));
            break;
        case ScriptAction::Kind::Board:
            PrintBoard();
            break;
        case ScriptAction::Kind::Quit:
            quit_ = true;
            break;
        case ScriptAction::Kind::Wait:
            err_ << "tessel: the script waited " << TouchScript::WAIT_DEADLINE
                 << " seconds in vain for " << DescribeWait(*action) << "\n";
            ++failures_;
            quit_ = true;
            break;
        }
    }
    return touched;
}

bool DesktopRun::WaitHolds(const ScriptAction& wait) {
    switch (wait.waitFor) {
    case ScriptAction::Condition::Scene:
        return client_.Scenes().CurrentSceneName() == wait.file;
    case ScriptAction::Condition::Popup: {
        std::vector<Core::BaseScene*> scenes;
        if (Core::Node* root = client_.Scenes().CurrentSceneRoot()) {
            root->FindAllBelow(scenes);
        }
        const Core::Popup* popup = scenes.empty() ? nullptr : scenes.front()->CurrentPopup();
        return popup && popup->GetNode().name == wait.file;
    }
    case ScriptAction::Condition::Play:
        return client_.Scene() && client_.Scene()->gameStarted;
    }
    return false;
}

void DesktopRun::UpdateWorldMask() {
    std::optional<Client::BoardArea> area = Client::BoardMask(client_.Board());
    if (!area) {
        renderer_.SetWorldMask(std::nullopt);
        return;
    }
    renderer_.SetWorldMask(area->mask, std::move(area->holes));
}

void DesktopRun::PrintBoard() {
    // Where each cell's centre is in a screenshot, in its pixels from the top-left corner.
    const nlohmann::ordered_json report =
        Lab::BoardReport(client_.Board(), client_.GetEngine().NowSeconds(),
                         client_.Scene() && client_.Scene()->HasOpenPopup(),
                         [this](int cell) { return window_.ScreenToImage(*CellOnScreen(cell)); });
    out_ << report.dump() << "\n";
    out_.flush();
}

bool DesktopRun::TakeScreenshot(const std::filesystem::path& file) {
    std::string error;
    if (!window_.SaveScreenshot(file, error)) {
        err_ << "tessel: the screenshot cannot be saved: " << error << "\n";
        ++failures_;
        return false;
    }
    return true;
}

void DesktopRun::ReportFrameTimes() {
    std::vector<double> sorted = frameTimes_;
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&sorted](double fraction) {
        const auto index = static_cast<std::size_t>(
            std::ceil(fraction * static_cast<double>(sorted.size())) - 1.0);
        return sorted[std::min(index, sorted.size() - 1)];
    };
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(&window_.Renderer(), &info);
    out_ << "frames " << sorted.size() << " (" << (info.name ? info.name : "renderer")
         << ")  cpu per frame: median " << at(0.5) << " ms, 99th "
         << "percentile " << at(0.99) << " ms, worst " << sorted.back() << " ms; "
         << std::lround(100.0 * redrawnShare_ / static_cast<double>(sorted.size()))
         << "% of the screen drawn again a frame on average\n";
    out_.flush();
}

int DesktopRun::Run() {
    using Clock = std::chrono::steady_clock;
    Core::Engine& engine = client_.GetEngine();
    FollowScreen();
    auto last = Clock::now();
    bool firstFrame = true;
    while (!quit_) {
        const double frameStart = ProcessCpuMilliseconds();
        const auto frameBegan = Clock::now();
        FollowWindowEvent(window_.PumpEvents(feed_));
        FollowBackground();
        if (closed_ && !options_.screenshot) {
            break;
        }
        FollowScreen();
        const auto now = Clock::now();
        clock_.AddRealTime(
            std::chrono::duration_cast<std::chrono::microseconds>(now - last).count());
        last = now;
        // What the server's services answered reaches the game before this frame's steps.
        client_.Poll();
        if (firstFrame) {
            // The scene is built before the first frame, for the screen the window has.
            firstFrame = false;
            RunScriptActions();
        }
        // Once the window is closed the game stands still: the frame drawn for the screenshot
        // is the one the player last saw.
        for (int steps = 0;
             !closed_ && steps < Platform::Frontend::FixedStepClock::MAX_STEPS_PER_FRAME &&
             clock_.NextStep() > 0;
             ++steps) {
            RunScriptActions();
            feed_.BeforeStep(engine, &pointers_);
            engine.Step(clock_.NextStep());
            clock_.ConsumeStep();
            if (quit_) {
                break;
            }
        }
        UpdateWorldMask();
        window_.UseGameScreen();
        // A frame that is saved shows every picture; the others leave what does not fit in
        // their time for rasterising to the next frames.
        const bool saved = !pendingScreenshots_.empty() || (quit_ && options_.screenshot);
        sprites_.SetFrameBudget(saved ? std::nullopt : std::optional<double>(RASTER_BUDGET));
        renderer_.Draw(engine, client_.Scenes());
        RefitBoard();
        for (const std::filesystem::path& file : pendingScreenshots_) {
            TakeScreenshot(file);
        }
        pendingScreenshots_.clear();
        // A level's frames are measured once play has begun.
        const Game::Scenes::GameScene* scene = client_.Scene();
        const bool measured = options_.measureFrames > 0 && (!scene || scene->gameStarted);
        if (measured && static_cast<int>(frameTimes_.size()) + 1 >= options_.measureFrames) {
            quit_ = true;
        }
        if (quit_ && options_.screenshot) {
            TakeScreenshot(*options_.screenshot);
        }
        window_.Present();
        // The drawing is carried out when the frame is presented, so it is measured after that.
        if (measured) {
            frameTimes_.push_back(ProcessCpuMilliseconds() - frameStart);
            const Platform::Sdl::FrameCompositor& compositor = renderer_.Compositor();
            redrawnShare_ += static_cast<double>(compositor.RedrawnTiles()) /
                             static_cast<double>(std::max(compositor.Tiles(), 1));
        }
        // Without a display that waits for its refresh, the loop rests until the next frame is
        // due rather than spinning.
        const int framesPerSecond = std::max(device_.TargetFrameRate(), 1);
        const auto frameLength = std::chrono::microseconds(1'000'000 / framesPerSecond);
        const auto spent = Clock::now() - frameBegan;
        if (spent < frameLength) {
            SDL_Delay(static_cast<Uint32>(
                std::chrono::duration_cast<std::chrono::milliseconds>(frameLength - spent)
                    .count()));
        }
    }
    // However the run ends (the window closed, the script's quit, the frames measured), it is
    // the application quitting.
    client_.OnApplicationQuit();
    if (!frameTimes_.empty()) {
        ReportFrameTimes();
    }
    return failures_ == 0 ? 0 : 1;
}

} // namespace

std::optional<std::string> ParseTesselOptions(std::span<const std::string_view> arguments,
                                              TesselOptions& options) {
    // Every option is followed by its value.
    for (std::size_t i = 0; i < arguments.size(); i += 2) {
        const std::string_view argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        const std::string_view value = hasValue ? arguments[i + 1] : std::string_view();
        if (argument == "--assets" || argument == "--script" || argument == "--screenshot" ||
            argument == "--font" || argument == "--data-dir" || argument == "--duel-level") {
            if (!hasValue) {
                return std::string(argument) + " needs a path";
            }
            const std::filesystem::path path{std::string(value)};
            if (argument == "--assets") {
                options.assetsRoot = path;
            } else if (argument == "--script") {
                options.script = path;
            } else if (argument == "--screenshot") {
                options.screenshot = path;
            } else if (argument == "--data-dir") {
                options.dataDirectory = path;
            } else if (argument == "--duel-level") {
                options.duelLevelFile = path;
            } else {
                options.fontFile = path;
            }
        } else if (argument == "--level" && hasValue && !value.empty() &&
                   !std::all_of(value.begin(), value.end(),
                                [](char c) { return c >= '0' && c <= '9'; })) {
            options.levelFile = std::filesystem::path(std::string(value));
            options.home = false;
        } else if (argument == "--level" || argument == "--seed" ||
                   argument == "--measure-frames") {
            const std::optional<int> number = hasValue ? WholeNumber<int>(value) : std::nullopt;
            if (!number || *number < (argument == "--seed" ? 0 : 1)) {
                return std::string(argument) + (argument == "--seed"
                                                    ? " needs a whole number of 0 or more"
                                                    : " needs a whole number of 1 or more");
            }
            if (argument == "--level") {
                options.level = *number;
                options.levelFile.reset();
                options.home = false;
            } else if (argument == "--seed") {
                options.seed = *number;
            } else {
                options.measureFrames = *number;
            }
        } else if (argument == "--server") {
            if (!hasValue) {
                return "--server needs a URL, such as https://host:8443";
            }
            if (const ParsedServer parsed = ParseServerUrl(value); !parsed.address) {
                return "--server: " + parsed.error;
            }
            options.server = std::string(value);
        } else if (argument == "--size") {
            const std::size_t cross = value.find('x');
            const auto width = cross == std::string_view::npos
                                   ? std::nullopt
                                   : WholeNumber<int>(value.substr(0, cross));
            const auto height = cross == std::string_view::npos
                                    ? std::nullopt
                                    : WholeNumber<int>(value.substr(cross + 1));
            if (!width || !height || *width < 100 || *height < 100) {
                return "--size needs a window size of at least 100x100 points, as WIDTHxHEIGHT";
            }
            options.windowWidth = *width;
            options.windowHeight = *height;
        } else {
            return "unexpected argument " + std::string(argument);
        }
    }
    return std::nullopt;
}

int RunTessel(const TesselOptions& options, std::ostream& out, std::ostream& err) {
    std::optional<TouchScript> script;
    if (options.script) {
        std::ifstream file(*options.script);
        if (!file) {
            err << "tessel: cannot read the script " << options.script->string() << "\n";
            return 2;
        }
        ParsedScript parsed = ParseTouchScript(file);
        if (!parsed.error.empty()) {
            err << "tessel: " << options.script->string() << ": " << parsed.error << "\n";
            return 2;
        }
        script.emplace(std::move(parsed.actions));
    }
    Platform::Sdl::WindowOptions windowOptions;
    windowOptions.width = options.windowWidth;
    windowOptions.height = options.windowHeight;
    const std::string levelName =
        options.levelFile ? options.levelFile->string() : std::to_string(options.level);
    windowOptions.title = options.home ? "Tessel" : "Tessel - level " + levelName;
    std::string error;
    // The window, the sound and then the game, so that they go in the opposite order.
    std::unique_ptr<Platform::Sdl::SdlWindow> window =
        Platform::Sdl::SdlWindow::Open(windowOptions, error);
    if (!window) {
        err << "tessel: " << error << "\n";
        return 3;
    }
    // The sound reports on the game's log, the one the client's engine writes to.
    Platform::Sdl::SdlAudioOutput audio(Core::StandardErrorLog());
    std::unique_ptr<DesktopClient> client;
    LevelPreset preset;
    std::optional<LevelPreset> duelPreset;
    DesktopPlayerData playerData = OpenPlayerData(options.dataDirectory);
    if (!playerData.warning.empty()) {
        err << "tessel: the player's data is kept for this run only: " << playerData.warning
            << "\n";
    }
    // The flag names the server, or else the settings file of the data folder.
    ParsedServer server = options.server         ? ParseServerUrl(*options.server)
                          : playerData.directory ? ReadSettingsServer(*playerData.directory)
                                                 : ParsedServer{};
    if (!server.error.empty()) {
        err << "tessel: " << server.error << "\n";
        return 2;
    }
    try {
        client = std::make_unique<DesktopClient>(options.assetsRoot, audio, std::move(playerData),
                                                 server.address);
        if (!options.home) {
            const Core::JsonSerializer& serializer = StringSerializerUtils::SharedSerializer();
            preset.level =
                options.levelFile
                    ? serializer.Read<Level>(Core::ReadTextFile(*options.levelFile),
                                             options.levelFile->string())
                    : FileUtils::LoadJsonFile<Level>(serializer, client->GetResources(),
                                                     "Levels/" + std::to_string(options.level));
        }
        if (options.duelLevelFile) {
            duelPreset.emplace();
            duelPreset->level = StringSerializerUtils::SharedSerializer().Read<Level>(
                Core::ReadTextFile(*options.duelLevelFile), options.duelLevelFile->string());
        }
    } catch (const Core::ResourceError& problem) {
        for (const std::string& line : problem.problems) {
            err << line << "\n";
        }
        return 1;
    }
    const int seed =
        options.seed ? *options.seed : static_cast<int>(std::random_device{}() % 2147483647u);
    if (!options.home) {
        preset.seed = seed;
        out << "tessel: level " << levelName << ", seed " << preset.seed << "\n";
        out.flush();
    }
    if (duelPreset) {
        duelPreset->seed = seed;
        client->SetDuelPreset(std::move(*duelPreset));
    }
    DesktopRun run(options, out, err, *window, *client, std::move(script));
    // The screen is known before the scene is built, so the first layout fits the window.
    const Platform::ScreenSize size = window->DrawableSize();
    client->GetEngine().screen = {size.width, size.height};
    client->Device().SetScreenSize(size);
    if (options.home) {
        client->StartLogin();
    } else {
        client->StartLevel(std::move(preset));
    }
    return run.Run();
}

} // namespace Tessel::Desktop
