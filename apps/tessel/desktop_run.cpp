#include "desktop_run.h"

#include "backends/sdl/sdl_device.h"
#include "backends/sdl/sdl_window.h"
#include "client/board_view.h"
#include "desktop_client.h"
#include "snapshot.h"

#include <algorithm>
#include <utility>

namespace Tessel::Desktop {

using namespace Game::Common;

namespace {

// The background behind the board, a deep violet.
constexpr SDL_Color BACKGROUND{46, 28, 72, 255};
// The time a frame may spend rasterising pictures it has not drawn before.
constexpr double RASTER_BUDGET = 4.0; // milliseconds

} // namespace

DesktopRun::DesktopRun(const TesselOptions& options, std::ostream& out, std::ostream& err,
                       Platform::Sdl::SdlWindow& window, DesktopClient& client,
                       std::optional<TouchScript> script)
    : options_(options), out_(out), window_(window), device_(client.Device()), client_(client),
      looks_(client.GetEngine()),
      sprites_(window.Renderer(), options.assetsRoot / "art", client.GetEngine().GetLog()),
      texts_(window.Renderer(), options.fontFile, client.GetEngine().GetLog()),
      renderer_(window.Renderer(), sprites_, texts_, looks_, window.KeepsFrame()),
      pointers_(client.Scenes()), screenshots_(window, err) {
    if (script) {
        ScriptPlayer::Target& target = *this;
        script_.emplace(std::move(*script), window, client, target, err);
    }
    client_.GetEngine().SetAnimationListener(&looks_);
    renderer_.SetBackground(BACKGROUND);
}

DesktopRun::~DesktopRun() {
    client_.GetEngine().SetAnimationListener(nullptr);
}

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
    if (script_ && script_->QueueDue(client_.GetEngine().NowSeconds())) {
        FollowWindowEvent(window_.PumpEvents(feed_));
    }
}

void DesktopRun::UpdateWorldMask() {
    std::optional<Client::BoardArea> area = Client::BoardMask(client_.Board());
    if (!area) {
        renderer_.SetWorldMask(std::nullopt);
        return;
    }
    renderer_.SetWorldMask(area->mask, std::move(area->holes));
}

void DesktopRun::RequestScreenshot(const std::filesystem::path& file) {
    screenshots_.Request(file);
}

void DesktopRun::PrintBoard() {
    // Where each cell's centre is in a screenshot, in its pixels from the top-left corner.
    const nlohmann::ordered_json report =
        Lab::BoardReport(client_.Scene(), client_.GetEngine().NowSeconds(), [this](int cell) {
            return window_.ScreenToImage(
                *Client::CellOnScreen(client_.GetEngine(), client_.Board(), cell));
        });
    out_ << report.dump() << "\n";
    out_.flush();
}

void DesktopRun::RestAfterFrame(std::chrono::steady_clock::time_point frameBegan) const {
    const int framesPerSecond = std::max(device_.TargetFrameRate(), 1);
    const auto frameLength = std::chrono::microseconds(1'000'000 / framesPerSecond);
    const auto spent = std::chrono::steady_clock::now() - frameBegan;
    if (spent < frameLength) {
        SDL_Delay(static_cast<Uint32>(
            std::chrono::duration_cast<std::chrono::milliseconds>(frameLength - spent).count()));
    }
}

void DesktopRun::Frame(bool firstFrame) {
    Core::Engine& engine = client_.GetEngine();
    FollowScreen();
    const auto now = std::chrono::steady_clock::now();
    clock_.AddRealTime(
        std::chrono::duration_cast<std::chrono::microseconds>(now - lastFrame_).count());
    lastFrame_ = now;
    // What the server's services answered reaches the game before this frame's steps.
    client_.Poll();
    if (firstFrame) {
        // The scene is built before the first frame, for the screen the window has.
        RunScriptActions();
    }
    // Once the window is closed the game stands still: the frame drawn for the screenshot
    // is the one the player last saw.
    for (int steps = 0;
         !closed_ && steps < Platform::Frontend::FixedStepClock::MAX_STEPS_PER_FRAME &&
         clock_.NextStep() > 0;
         ++steps) {
        RunScriptActions();
        // A screenshot shows the moment it was asked for: the frame is drawn before the game
        // steps on, however far behind a loaded machine has left it.
        if (screenshots_.HasRequests()) {
            break;
        }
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
    const bool saved = screenshots_.HasRequests() || (quit_ && options_.screenshot);
    sprites_.SetFrameBudget(saved ? std::nullopt : std::optional<double>(RASTER_BUDGET));
    renderer_.Draw(engine, client_.Scenes());
    RefitBoard();
    screenshots_.SaveRequested();
    // A level's frames are measured once play has begun.
    const Game::Scenes::GameScene* scene = client_.Scene();
    const bool measured = options_.measureFrames > 0 && (!scene || scene->gameStarted);
    if (measured && frameTimes_.Count() + 1 >= options_.measureFrames) {
        quit_ = true;
    }
    if (quit_ && options_.screenshot) {
        screenshots_.Save(*options_.screenshot);
    }
    window_.Present();
    // The drawing is carried out when the frame is presented, so it is measured after that.
    if (measured) {
        frameTimes_.EndFrame(renderer_.Compositor());
    }
}

int DesktopRun::Run() {
    FollowScreen();
    lastFrame_ = std::chrono::steady_clock::now();
    bool firstFrame = true;
    while (!quit_) {
        frameTimes_.BeginFrame();
        const auto frameBegan = std::chrono::steady_clock::now();
        FollowWindowEvent(window_.PumpEvents(feed_));
        FollowBackground();
        if (closed_ && !options_.screenshot) {
            break;
        }
        Frame(std::exchange(firstFrame, false));
        // Without a display that waits for its refresh, the loop rests until the next frame is
        // due rather than spinning.
        RestAfterFrame(frameBegan);
    }
    // However the run ends (the window closed, the script's quit, the frames measured), it is
    // the application quitting.
    client_.OnApplicationQuit();
    frameTimes_.Report(window_.Renderer(), out_);
    const int failures = screenshots_.Failures() + (script_ ? script_->Failures() : 0);
    return failures == 0 ? 0 : 1;
}

} // namespace Tessel::Desktop
