// Fits a full-screen panel to the part of the screen that notches, rounded corners and system
// bars leave free. The panel is refitted only when that rectangle has changed.
#pragma once

#include "core/behaviour.h"
#include "platform/device.h"

namespace Tessel::Core {
class RectLayout;
}

namespace Tessel::Game::UI {

class SafeArea final : public Core::Behaviour {
public:
    explicit SafeArea(Platform::Device& device) : device_(device) {}

    Core::RectLayout* Panel = nullptr; // the panel to fit: this object's own layout
    Platform::PixelRect LastSafeArea;  // the safe rectangle last applied, pixels

    std::unique_ptr<Core::Attachment> Clone() const override;

    // Finds the panel and fits it.
    void OnCreated() override;
    // Reads the safe rectangle and applies it if it differs from the last one applied.
    void Refresh();

private:
    void ApplySafeArea(const Platform::PixelRect& area, const Platform::ScreenSize& screen);

    Platform::Device& device_;
};

} // namespace Tessel::Game::UI
