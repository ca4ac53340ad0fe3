// One run of the desktop client in its window: real time fed to the game in fixed steps, the
// window's events and a script's touches handed to the game, the node tree drawn each frame,
// until the window closes, the script quits or the measured frames are done.
#pragma once

#include "backends/frontend/fixed_step_clock.h"
#include "backends/frontend/look_animator.h"
#include "backends/frontend/touch_feed.h"
#include "backends/sdl/node_renderer.h"
#include "backends/sdl/sprite_textures.h"
#include "backends/sdl/text_textures.h"
#include "core/pointer_input.h"
#include "frame_times.h"
#include "screenshots.h"
#include "script_player.h"
#include "tessel_options.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>

namespace Tessel::Platform::Sdl {
class SdlDevice;
class SdlWindow;
enum class WindowEvent;
} // namespace Tessel::Platform::Sdl

namespace Tessel::Desktop {

class DesktopClient;

class DesktopRun final : private ScriptPlayer::Target {
public:
    DesktopRun(const TesselOptions& options, std::ostream& out, std::ostream& err,
               Platform::Sdl::SdlWindow& window, DesktopClient& client,
               std::optional<TouchScript> script);
    ~DesktopRun();
    DesktopRun(const DesktopRun&) = delete;
    DesktopRun& operator=(const DesktopRun&) = delete;

    // Runs to the end; the exit code: 0, or 1 when a script's action or a screenshot failed.
    int Run();

private:
    // One frame: the window's events, the game's steps, the drawing and what the frame saves.
    void Frame(bool firstFrame);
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
    void UpdateWorldMask();
    // Rests until the next frame is due, without a display that waits for its refresh.
    void RestAfterFrame(std::chrono::steady_clock::time_point frameBegan) const;

    void RequestScreenshot(const std::filesystem::path& file) override;
    void PrintBoard() override;
    void Quit() override { quit_ = true; }

    const TesselOptions& options_;
    std::ostream& out_;
    Platform::Sdl::SdlWindow& window_;
    Platform::Sdl::SdlDevice& device_;
    DesktopClient& client_;
    Platform::Frontend::LookAnimator looks_;
    Platform::Sdl::SpriteTextures sprites_;
    Platform::Sdl::TextTextures texts_;
    Platform::Sdl::NodeRenderer renderer_;
    Core::PointerInput pointers_;
    Platform::Frontend::TouchFeed feed_;
    Platform::Frontend::FixedStepClock clock_;
    Screenshots screenshots_;
    FrameTimes frameTimes_;
    std::optional<ScriptPlayer> script_;
    std::chrono::steady_clock::time_point lastFrame_;
    bool quit_ = false;
    bool closed_ = false;       // the player closed the window
    bool inBackground_ = false; // the game was last told it went to the background
    bool refitPending_ = false; // the screen's size changed since the board was fitted
};

} // namespace Tessel::Desktop
