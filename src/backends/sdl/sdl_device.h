// The desktop as the game's device: the window's drawable size as the screen, the whole of it as
// the safe area, the system's calendar and a browser for links.
#pragma once

#include "platform/device.h"

#include <string>
#include <utility>

namespace Tessel::Platform::Sdl {

class SdlDevice final : public Device {
public:
    ScreenSize GetScreenSize() const override { return screenSize_; }
    PixelRect GetSafeArea() const override;
    void SetTargetFrameRate(int framesPerSecond) override { targetFrameRate_ = framesPerSecond; }
    // A desktop has nothing to shake.
    void Vibrate() override {}
    void OpenUrl(std::string_view url) override;
    std::string GetApplicationIdentifier() const override { return "tessel.desktop"; }
    LocalDateTime GetLocalNow() const override;
    std::string GetDeviceIdentifier() const override;

    // The identifier the game's start chose for this installation, in place of the machine's
    // own: two installations on one machine are two devices.
    void SetDeviceIdentifier(std::string identifier) { deviceIdentifier_ = std::move(identifier); }

    // Called by the window whenever its drawable size changes.
    void SetScreenSize(ScreenSize size) { screenSize_ = size; }
    int TargetFrameRate() const { return targetFrameRate_; }

private:
    ScreenSize screenSize_;
    int targetFrameRate_ = 60;
    std::string deviceIdentifier_; // empty: the machine's own
};

} // namespace Tessel::Platform::Sdl
