// The CPU time of the frames a run measures, every thread of the renderer and the mixer
// included, and how much of the screen each drew again; reported as the median, the 99th
// percentile and the worst frame.
#pragma once

#include <SDL.h>
#include <ostream>
#include <vector>

namespace Tessel::Platform::Sdl {
class FrameCompositor;
}

namespace Tessel::Desktop {

class FrameTimes {
public:
    // Marks the start of a frame.
    void BeginFrame();
    // Records the frame begun last, once it is presented, with what `compositor` drew again.
    void EndFrame(const Platform::Sdl::FrameCompositor& compositor);

    int Count() const { return static_cast<int>(times_.size()); }
    // One line on `out`, naming the renderer; nothing when no frame was measured.
    void Report(SDL_Renderer& renderer, std::ostream& out) const;

private:
    double frameStart_ = 0.0;   // milliseconds of CPU time
    std::vector<double> times_; // milliseconds of CPU time
    double redrawnShare_ = 0.0; // sum over the measured frames of the screen drawn again
};

} // namespace Tessel::Desktop
