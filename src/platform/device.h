// The device the game runs on: its screen, its clock and calendar, and what it can do for the
// player outside the game.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace Tessel::Platform {

// The local date and time, as the player's calendar shows it.
using LocalDateTime = std::chrono::local_time<std::chrono::microseconds>;

struct ScreenSize {
    int width = 0;  // pixels
    int height = 0; // pixels
};

// A rectangle of the screen in pixels, from its bottom-left corner.
struct PixelRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    bool operator==(const PixelRect&) const = default;
};

class Device {
public:
    virtual ~Device() = default;

    virtual ScreenSize GetScreenSize() const = 0;
    // The part of the screen not covered by notches, rounded corners or system bars.
    virtual PixelRect GetSafeArea() const = 0;
    virtual void SetTargetFrameRate(int framesPerSecond) = 0;
    virtual void Vibrate() = 0;
    virtual void OpenUrl(std::string_view url) = 0;
    // The store identifier of the application, as a store link names it.
    virtual std::string GetApplicationIdentifier() const = 0;
    virtual LocalDateTime GetLocalNow() const = 0;
    // A stable identifier of this device, the same at every start.
    virtual std::string GetDeviceIdentifier() const = 0;
};

} // namespace Tessel::Platform
