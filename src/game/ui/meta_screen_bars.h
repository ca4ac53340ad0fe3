// The bars that the level map and the duel lobby share: along the top the way back, the lives
// and the coins; at the foot the spin wheel on the right and, on the left, the rewarded video,
// hidden until its scene starts. Each keeps to its edge of the screen.
#pragma once

#include <string_view>

namespace Tessel::Core {
class AnimatedButton;
class BaseScene;
class Node;
} // namespace Tessel::Core

namespace Tessel::Game::Common {
struct GameServices;
}

namespace Tessel::Game::UI {

struct ShopServices;

enum class ScreenEdge {
    Top,    // the canvas's top edge
    Bottom, // the canvas's bottom edge
};

// Keeps an element placed from the canvas's middle at the distance from `edge` that it has on
// the reference screen, so that a screen taller or shorter than the reference shows it along
// that edge rather than inside the screen or past it.
void KeepAtEdge(Core::Node& element, ScreenEdge edge);

struct RewardButtons {
    Core::AnimatedButton* spinWheel = nullptr;
    Core::Node* rewardedVideo = nullptr; // none without a shop
};

// The back button, leading to `backScene`, and the lives and coin bars of `scene`.
void BuildTopBar(Core::Node& canvas, const Common::GameServices& services, Core::BaseScene& scene,
                 std::string_view backScene);

// Builds both under `canvas`; the rewarded-video button only with `shop`.
RewardButtons BuildRewardButtons(Core::Node& canvas, const Common::GameServices& services,
                                 const ShopServices* shop);

} // namespace Tessel::Game::UI
