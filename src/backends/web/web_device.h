// The phone's browser as the game's device: the canvas's pixels as the screen, the part of it
// outside the phone's notches and rounded corners as the safe area, the browser's clock and
// time zone, its vibration and its tabs for links.
#pragma once

#include "platform/device.h"

namespace Tessel::Platform::Web {

class WebDevice final : public Device {
public:
    ScreenSize GetScreenSize() const override { return screenSize_; }
    PixelRect GetSafeArea() const override { return safeArea_; }
    void SetTargetFrameRate(int framesPerSecond) override { targetFrameRate_ = framesPerSecond; }
    void Vibrate() override;
    void OpenUrl(std::string_view url) override;
    std::string GetApplicationIdentifier() const override { return "tessel.web"; }
    LocalDateTime GetLocalNow() const override;
    // A random identifier made on the first visit and kept in the browser's storage; a new one
    // each visit where the browser keeps nothing.
    std::string GetDeviceIdentifier() const override;

    // Called by the page whenever the canvas changes size or the safe area moves.
    void SetScreen(ScreenSize size, PixelRect safeArea) {
        screenSize_ = size;
        safeArea_ = safeArea;
    }
    int TargetFrameRate() const { return targetFrameRate_; }

private:
    ScreenSize screenSize_;
    PixelRect safeArea_;
    int targetFrameRate_ = 60;
};

} // namespace Tessel::Platform::Web
