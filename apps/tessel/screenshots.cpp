/*
 * Writes the window's current picture to files; a failed file is counted and reported, is not
 * tried again, and does not stop the remaining ones.
 */
#include "screenshots.h"

#include "backends/sdl/sdl_window.h"

#include <string>

namespace Tessel::Desktop {

void Screenshots::SaveRequested() {
    for (const std::filesystem::path& file : requested_) {
        Save(file);
    }
    requested_.clear();
}

void Screenshots::Save(const std::filesystem::path& file) {
    std::string error;
    if (!window_.SaveScreenshot(file, error)) {
        err_ << "tessel: the screenshot cannot be saved: " << error << "\n";
        ++failures_;
    }
}

} // namespace Tessel::Desktop
