/*
 * Passes fps to the device when the scene starts; a clone shares that device.
 */
#include "core/set_fps.h"

#include "platform/device.h"

namespace Tessel::Core {

std::unique_ptr<Attachment> SetFps::Clone() const {
    auto copy = std::make_unique<SetFps>(device_);
    copy->fps = fps;
    return copy;
}

void SetFps::OnReady() {
    device_.SetTargetFrameRate(fps);
}

} // namespace Tessel::Core
