/*
 * Turns the device's safe rectangle, given in pixels, into anchors on the node's own layout.
 * OnCreated looks up that layout before the first Refresh, because ApplySafeArea does nothing
 * without it.
 */
#include "game/ui/safe_area.h"

#include "core/engine.h"
#include "core/number_text.h"
#include "core/rect_layout.h"

#include <string>

namespace Tessel::Game::UI {
namespace {} // namespace

std::unique_ptr<Core::Attachment> SafeArea::Clone() const {
    return std::make_unique<SafeArea>(device_);
}

void SafeArea::OnCreated() {
    Panel = GetNode().Find<Core::RectLayout>();
    Refresh();
}

void SafeArea::Refresh() {
    const Platform::PixelRect area = device_.GetSafeArea();
    if (area != LastSafeArea) {
        ApplySafeArea(area, device_.GetScreenSize());
    }
}

void SafeArea::ApplySafeArea(const Platform::PixelRect& area, const Platform::ScreenSize& screen) {
    // LastSafeArea is left alone here, so a later Refresh tries again while the rectangle still
    // differs. The check also keeps zero out of the divisions below.
    if (!Panel || screen.width <= 0 || screen.height <= 0) {
        return;
    }
    const auto width = static_cast<float>(screen.width);
    const auto height = static_cast<float>(screen.height);
    Panel->extraSize = {0.0f, 0.0f};
    LastSafeArea = area;
    // On a screen of 1000 by 2000, an area at (0, 100) measuring 1000 by 1800 gives anchors from
    // (0, 0.05) to (1, 0.95).
    Panel->anchorMin = {area.x / width, area.y / height};
    Panel->anchorMax = {(area.x + area.width) / width, (area.y + area.height) / height};
    GetNode().GetEngine().GetLog().Debug(
        "New safe area applied to " + GetNode().name + ": x=" + Core::ShortestText(area.x) +
        ", y=" + Core::ShortestText(area.y) + ", w=" + Core::ShortestText(area.width) + ", h=" +
        Core::ShortestText(area.height) + " on full extents w=" + std::to_string(screen.width) +
        ", h=" + std::to_string(screen.height));
}

} // namespace Tessel::Game::UI
