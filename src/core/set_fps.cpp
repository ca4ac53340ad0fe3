/*
 * Passes fps to the device at start; a clone copies fps and shares the device.
 */
#include "core/set_fps.h"

#include "platform/device.h"

namespace Tessel::Core {

std::unique_ptr<Component> SetFps::Clone() const {
    auto copy = std::make_unique<SetFps>(device_);
    copy->fps = fps;
    return copy;
}

void SetFps::Start() {
    device_.SetTargetFrameRate(fps);
}

} // namespace Tessel::Core
