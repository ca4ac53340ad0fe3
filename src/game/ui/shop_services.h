// The services that the shops and rewards reach beyond the common bundle: the store's in-app
// purchases and the rewarded-video service. One bundle is made when the application starts and
// outlives every screen.
#pragma once

namespace Tessel::Platform {
class InAppPurchases;
class RewardedVideo;
} // namespace Tessel::Platform

namespace Tessel::Game::UI {

struct ShopServices {
    Platform::InAppPurchases& purchases;
    Platform::RewardedVideo& rewardedVideo;
};

} // namespace Tessel::Game::UI
