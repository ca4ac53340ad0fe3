#include "backends/sdl/sdl_device.h"

#include <SDL.h>
#include <ctime>
#include <fstream>

namespace Tessel::Platform::Sdl {

PixelRect SdlDevice::GetSafeArea() const {
    return {0.0f, 0.0f, static_cast<float>(screenSize_.width),
            static_cast<float>(screenSize_.height)};
}

void SdlDevice::OpenUrl(std::string_view url) {
    const std::string text(url);
    SDL_OpenURL(text.c_str());
}

LocalDateTime SdlDevice::GetLocalNow() const {
    using namespace std::chrono;
    const auto now = floor<microseconds>(system_clock::now());
    // The zone's offset at this instant, from the C library (the standard library of our
    // compiler has no time zone database yet).
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    return LocalDateTime{now.time_since_epoch() + std::chrono::seconds(local.tm_gmtoff)};
}

std::string SdlDevice::GetDeviceIdentifier() const {
    if (!deviceIdentifier_.empty()) {
        return deviceIdentifier_;
    }
    // The machine's own identifier is stable across starts.
    std::ifstream machine("/etc/machine-id");
    std::string identifier;
    if (machine && std::getline(machine, identifier) && !identifier.empty()) {
        return "desktop-" + identifier;
    }
    return "desktop-unknown";
}

} // namespace Tessel::Platform::Sdl
