/*
 * Measures frames by the CPU time of the process and prints a one-line summary. BeginFrame keeps a
 * reading that EndFrame subtracts, so each measured frame needs both calls in that order; a
 * BeginFrame without an EndFrame records nothing.
 */
#include "frame_times.h"

#include "backends/sdl/frame_compositor.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace Tessel::Desktop {

namespace {

// The CPU time of the whole process, every thread of the renderer and the mixer included.
double ProcessCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

} // namespace

void FrameTimes::BeginFrame() {
    frameStart_ = ProcessCpuMilliseconds();
}

void FrameTimes::EndFrame(const Platform::Sdl::FrameCompositor& compositor) {
    times_.push_back(ProcessCpuMilliseconds() - frameStart_);
    // Shares are summed here and divided by the frame count in Report. The lower bound of 1 keeps
    // a compositor with no tiles from dividing by zero.
    redrawnShare_ += static_cast<double>(compositor.RedrawnTiles()) /
                     static_cast<double>(std::max(compositor.Tiles(), 1));
}

void FrameTimes::Report(SDL_Renderer& renderer, std::ostream& out) const {
    if (times_.empty()) {
        return;
    }
    std::vector<double> sorted = times_;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank, with no interpolation: of 5 frames, 0.5 gives ceil(2.5) - 1 = 2, the third
    // smallest, and 0.99 gives ceil(4.95) - 1 = 4, the worst.
    const auto at = [&sorted](double fraction) {
        const auto index = static_cast<std::size_t>(
            std::ceil(fraction * static_cast<double>(sorted.size())) - 1.0);
        return sorted[std::min(index, sorted.size() - 1)];
    };
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(&renderer, &info);
    out << "frames " << sorted.size() << " (" << (info.name ? info.name : "renderer")
        << ")  cpu per frame: median " << at(0.5) << " ms, 99th "
        << "percentile " << at(0.99) << " ms, worst " << sorted.back() << " ms; "
        << std::lround(100.0 * redrawnShare_ / static_cast<double>(sorted.size()))
        << "% of the screen drawn again a frame on average\n";
    out.flush();
}

} // namespace Tessel::Desktop
