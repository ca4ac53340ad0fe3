// A device without a screen or a calendar of its own: tests and tools set what it reports and
// read back what the game asked of it.
#pragma once

#include "platform/device.h"

#include <chrono>
#include <string>
#include <vector>

namespace Tessel::Platform::Headless {

class HeadlessDevice final : public Device {
public:
    HeadlessDevice();

    ScreenSize GetScreenSize() const override { return screenSize_; }
    PixelRect GetSafeArea() const override { return safeArea_; }
    void SetTargetFrameRate(int framesPerSecond) override { targetFrameRate_ = framesPerSecond; }
    void Vibrate() override { ++vibrationCount_; }
    void OpenUrl(std::string_view url) override { openedUrls_.emplace_back(url); }
    std::string GetApplicationIdentifier() const override { return applicationIdentifier_; }
    LocalDateTime GetLocalNow() const override { return localNow_; }
    std::string GetDeviceIdentifier() const override { return deviceIdentifier_; }

    // Setting the screen size also makes the whole screen the safe area; set the safe area after.
    void SetScreenSize(ScreenSize size);
    void SetSafeArea(PixelRect area) { safeArea_ = area; }
    void SetLocalNow(LocalDateTime now) { localNow_ = now; }
    void AdvanceLocalTime(std::chrono::microseconds duration) { localNow_ += duration; }
    void SetApplicationIdentifier(std::string identifier);
    void SetDeviceIdentifier(std::string identifier);

    int TargetFrameRate() const { return targetFrameRate_; } // 0 until the game sets one
    int VibrationCount() const { return vibrationCount_; }
    const std::vector<std::string>& OpenedUrls() const { return openedUrls_; } // in order

private:
    ScreenSize screenSize_;
    PixelRect safeArea_;
    LocalDateTime localNow_;
    std::string applicationIdentifier_ = "tessel.headless";
    std::string deviceIdentifier_ = "headless-device";
    int targetFrameRate_ = 0;
    int vibrationCount_ = 0;
    std::vector<std::string> openedUrls_;
};

} // namespace Tessel::Platform::Headless
