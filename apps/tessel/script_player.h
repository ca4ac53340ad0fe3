// Plays a touch script on the desktop client's window: its touches and keys go through the
// window's own event queue, so they travel the whole way a person's would; what else it asks
// (a screenshot, the board printed, the end of the run) goes to the run it plays on.
#pragma once

#include "backends/frontend/touch_feed.h"
#include "core/rect_layout.h"
#include "touch_script.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <vector>

namespace Tessel::Platform::Sdl {
class SdlWindow;
}

namespace Tessel::Desktop {

class DesktopClient;

class ScriptPlayer {
public:
    // What a script asks of the run besides touches and keys.
    class Target {
    public:
        // A picture of the next frame drawn, saved as a PNG file.
        virtual void RequestScreenshot(const std::filesystem::path& file) = 0;
        virtual void PrintBoard() = 0;
        virtual void Quit() = 0;

    protected:
        ~Target() = default;
    };

    ScriptPlayer(TouchScript script, Platform::Sdl::SdlWindow& window, DesktopClient& client,
                 Target& target, std::ostream& err);

    // Queues on the window the touches and keys due at `now` (seconds of game time) and hands the
    // target the other actions due; whether a touch or a key was queued.
    bool QueueDue(double now);
    // The actions that could not be carried out: a drag off the board, a wait in vain.
    int Failures() const { return failures_; }

private:
    // Whether what a wait holds for is there now.
    bool WaitHolds(const ScriptAction& wait) const;
    // The screen point at the centre of a cell, through the camera; nothing without a board.
    std::optional<Core::Vector2> CellOnScreen(int cell) const;
    // Touches the drag's finger down on its first cell, and queues its move and its lift.
    bool StartDrag(const ScriptAction& drag);

    // The later steps of scripted drags.
    struct PendingTouch {
        double time = 0.0; // seconds of game time
        Platform::Frontend::PointerPhase phase = Platform::Frontend::PointerPhase::Move;
        Core::Vector2 point; // window points
    };

    TouchScript script_;
    Platform::Sdl::SdlWindow& window_;
    DesktopClient& client_;
    Target& target_;
    std::ostream& err_;
    std::vector<PendingTouch> pendingTouches_;
    int failures_ = 0;
};

} // namespace Tessel::Desktop
