#include "backends/headless/headless_device.h"

#include <utility>

namespace Tessel::Platform::Headless {

namespace {

// A portrait phone screen, so layouts have something plausible to work with by default.
constexpr ScreenSize DEFAULT_SCREEN_SIZE{1080, 1920};

// Noon of an ordinary day, far from midnight, so a test that does not care about the date never
// crosses a day boundary by accident.
LocalDateTime DefaultLocalNow() {
    using namespace std::chrono;
    return LocalDateTime{local_days{year{2024} / March / 15} + hours{12}};
}

} // namespace

HeadlessDevice::HeadlessDevice() : localNow_(DefaultLocalNow()) {
    SetScreenSize(DEFAULT_SCREEN_SIZE);
}

void HeadlessDevice::SetScreenSize(ScreenSize size) {
    screenSize_ = size;
    safeArea_ = PixelRect{0, 0, static_cast<float>(size.width), static_cast<float>(size.height)};
}

void HeadlessDevice::SetApplicationIdentifier(std::string identifier) {
    applicationIdentifier_ = std::move(identifier);
}

void HeadlessDevice::SetDeviceIdentifier(std::string identifier) {
    deviceIdentifier_ = std::move(identifier);
}

} // namespace Tessel::Platform::Headless
