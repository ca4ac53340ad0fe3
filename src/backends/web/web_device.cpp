/*
 * Answers the game's device requests with browser calls: vibration, opening links, local time and
 * an identifier. Texts cross as C strings, copied into or out of std::string on this side.
 */
#include "backends/web/web_device.h"

#include <cstdlib>
#include <emscripten.h>
#include <string>

namespace Tessel::Platform::Web {

namespace {

// clang-format off
EM_JS(void, WebVibrate, (), {
    if (navigator.vibrate) {
        navigator.vibrate(40);
    }
});
EM_JS(void, WebOpenUrl, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener");
});
// Microseconds since the epoch on the local calendar: the clock plus the zone's offset now.
EM_JS(double, WebLocalNowMicroseconds, (), {
    const now = new Date();
    return (now.getTime() - now.getTimezoneOffset() * 60000) * 1000;
});
EM_JS(char*, WebDeviceIdentifier, (), {
    return Module.web.toHeap(Module.web.deviceIdentifier());
});
// clang-format on

} // namespace

void WebDevice::Vibrate() {
    WebVibrate();
}

void WebDevice::OpenUrl(std::string_view url) {
    // A string_view need not end in a null, which UTF8ToString looks for.
    const std::string text(url);
    WebOpenUrl(text.c_str());
}

LocalDateTime WebDevice::GetLocalNow() const {
    // For UTC+2 the browser's offset is -120 minutes, so subtracting it adds 7200 seconds to the
    // clock.
    const auto micros = static_cast<long long>(WebLocalNowMicroseconds());
    return LocalDateTime{std::chrono::microseconds(micros)};
}

std::string WebDevice::GetDeviceIdentifier() const {
    char* identifier = WebDeviceIdentifier();
    std::string text(identifier);
    free(identifier);
    return text;
}

} // namespace Tessel::Platform::Web
