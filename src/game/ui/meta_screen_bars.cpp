/*
 * Places the controls by coordinates measured from the canvas's middle, then hands each one to
 * KeepAtEdge, which re-anchors it to the top or bottom edge. The order matters, because the
 * pinning works on the offset that the element was built with. A press of the back button goes to
 * a scene transition attached to the button's own node, while the lives and coin bars come from
 * their own builders.
 */
#include "game/ui/meta_screen_bars.h"

#include "core/animated_button.h"
#include "core/canvas.h"
#include "core/graphic.h"
#include "core/popup_layout.h"
#include "core/rect_layout.h"
#include "core/scene_transition.h"
#include "game/common/game_services.h"
#include "game/ui/buy_coins_bar.h"
#include "game/ui/buy_lives_bar.h"
#include "game/ui/rewarded_ad_button.h"
#include "game/ui/shop_services.h"

namespace Tessel::Game::UI {

void KeepAtEdge(Core::Node& element, ScreenEdge edge) {
    auto* layout = element.Find<Core::RectLayout>();
    if (!layout) {
        return;
    }
    const float anchor = edge == ScreenEdge::Top ? 1.0f : 0.0f;
    const float middle = Core::Canvas::REFERENCE_HEIGHT / 2.0f;
    layout->anchorMin.y = layout->anchorMax.y = anchor;
    // The anchor moves by half the reference height and the offset moves back by as much, so
    // nothing shifts on the reference screen. Were that height 2000, an element at 860 would end
    // 140 below the top edge. The change is added to the offset, so a second call on the same
    // element would move it again.
    layout->offset.y += edge == ScreenEdge::Top ? -middle : middle;
}

void BuildTopBar(Core::Node& canvas, const Common::GameServices& services, Core::BaseScene& scene,
                 std::string_view backScene) {
    Core::AnimatedButton& back =
        Core::PopupLayout::Button(canvas, "BackButton", {-465.0f, 860.0f}, {120.0f, 120.0f}, "<");
    Core::SceneTransition& transition =
        back.GetNode().Attach<Core::SceneTransition>(services.scenes);
    transition.scene = std::string(backScene);
    back.onClick.AddListener([&transition] { transition.PerformTransition(); });
    KeepAtEdge(back.GetNode(), ScreenEdge::Top);
    // Beside the back button, with a gap between them.
    KeepAtEdge(BuyLivesBar::Build(canvas, services, scene, {-170.0f, 860.0f}).GetNode(),
               ScreenEdge::Top);
    KeepAtEdge(BuyCoinsBar::Build(canvas, services, scene, {300.0f, 860.0f}).GetNode(),
               ScreenEdge::Top);
}

RewardButtons BuildRewardButtons(Core::Node& canvas, const Common::GameServices& services,
                                 const ShopServices* shop) {
    RewardButtons buttons;
    buttons.spinWheel = &Core::PopupLayout::Button(canvas, "SpinWheelButton", {420.0f, -820.0f},
                                                   {160.0f, 160.0f}, "Spin");
    // The word fits the square button on one line.
    buttons.spinWheel->GetNode().FindChild("Label")->Find<Core::Text>()->fontSize = 52.0f;
    KeepAtEdge(buttons.spinWheel->GetNode(), ScreenEdge::Bottom);
    if (shop) {
        Core::Node& rewarded =
            RewardedAdButton::Build(canvas, services, shop->rewardedVideo, {-420.0f, -820.0f})
                .GetNode();
        // The button starts switched off, and the pointer returned in `buttons` lets the scene
        // switch it on.
        rewarded.SetLive(false);
        KeepAtEdge(rewarded, ScreenEdge::Bottom);
        buttons.rewardedVideo = &rewarded;
    }
    return buttons;
}

} // namespace Tessel::Game::UI
