// Sets the device's target frame rate when its scene starts.
#pragma once

#include "core/behaviour.h"

namespace Tessel::Platform {
class Device;
}

namespace Tessel::Core {

class SetFps final : public Behaviour {
public:
    explicit SetFps(Platform::Device& device) : device_(device) {}

    int fps = 60; // frames per second

    std::unique_ptr<Attachment> Clone() const override;
    void OnReady() override;

private:
    Platform::Device& device_;
};

} // namespace Tessel::Core
