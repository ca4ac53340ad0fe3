// The pictures a run saves of its window: those a script asks for, each of the next frame drawn,
// and the last frame's when the run ends.
#pragma once

#include <filesystem>
#include <ostream>
#include <vector>

namespace Tessel::Platform::Sdl {
class SdlWindow;
}

namespace Tessel::Desktop {

class Screenshots {
public:
    Screenshots(const Platform::Sdl::SdlWindow& window, std::ostream& err)
        : window_(window), err_(err) {}

    // A picture of the next frame drawn.
    void Request(std::filesystem::path file) { requested_.push_back(std::move(file)); }
    bool HasRequests() const { return !requested_.empty(); }
    // Saves the requested pictures of the frame just drawn.
    void SaveRequested();
    // Saves the frame just drawn as a PNG file; a failure is said on the error stream.
    void Save(const std::filesystem::path& file);
    // The pictures that could not be saved.
    int Failures() const { return failures_; }

private:
    const Platform::Sdl::SdlWindow& window_;
    std::ostream& err_;
    std::vector<std::filesystem::path> requested_;
    int failures_ = 0;
};

} // namespace Tessel::Desktop
