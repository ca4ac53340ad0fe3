// The spin wheel: eight prizes on a wheel, the first spin of each calendar day free and every
// further one that day dearer than the one before. A spin draws a segment and stores its price
// and its prize together; the wheel spins to it, and at rest the pop-up closes and shows the prize.
#pragma once

#include "core/node.h"
#include "core/popup.h"
#include "game/common/game_configuration.h"
#include "game/common/stored_keys.h"
#include "game/ui/spin_wheel.h"
#include "platform/key_value_store.h"

#include <array>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace Tessel::Core {
class Animator;
class Engine;
class Image;
class PopupRegistry;
class Text;
} // namespace Tessel::Core

namespace Tessel::Game::Common {
struct GameServices;
}

namespace Tessel::Game::UI {
class SpinWheelWidget;
}

namespace Tessel::Game::Popups {

class SpinWheelPopup final : public Core::Popup, public UI::SpinWheelOwner {
public:
    static constexpr std::string_view CLASS_NAME = "SpinWheelPopup";
    static constexpr std::string_view SPIN_WHEEL_PRIZE_POPUP = "Popups/SpinWheelPrizePopup";
    static constexpr int SEGMENTS = 8;
    // The animation trigger of each segment, in wheel order.
    static constexpr std::array<std::string_view, SEGMENTS> SEGMENT_TRIGGERS{
        "BlueDark", "Green", "Yellow", "Orange", "Pink", "Red", "Purple", "BlueLight"};
    static constexpr std::string_view dateLastSpinKey = Common::StoredKeys::DATE_LAST_SPIN;
    static constexpr std::string_view numSpinsKey = Common::StoredKeys::NUM_SPINS;

    // The services outlive the pop-up.
    explicit SpinWheelPopup(const Common::GameServices& services) : services_(services) {}

    Core::Animator* wheelAnimator = nullptr;
    Core::Image* coinImage = nullptr;
    Core::Text* costText = nullptr;
    // blueDarkItem, greenItem, yellowItem, orangeItem, pinkItem, redItem, purpleItem and
    // blueLightItem, in wheel order.
    std::array<UI::SpinWheelWidget*, SEGMENTS> items{};
    UI::SpinWheel* wheel = nullptr;
    std::vector<Common::SpinWheelItem> spinWheelItems; // the prize of each segment
    bool isSpinning = false;
    int selectedItem = 0; // 0 to 7
    bool isFreeSpin = false;
    int spinCost = 0; // coins

    // Shows each segment's prize and the price.
    void SetInfo(const std::vector<Common::SpinWheelItem>& wheelItems, int cost);
    // Tells onOpen; a spin made today already makes the next one paid, otherwise it is free.
    void OnReady() override;
    void SetFreeSpin();
    void SetSpinCost();
    // Ignored while spinning. A paid spin the balance does not cover closes the wheel for the coin
    // shop; otherwise a segment is drawn, the price and the prize are stored as one change and
    // the wheel spins to it. A change the store refused spins nothing and says so.
    void OnSpinButtonPressed();
    void OnCloseButtonPressed();
    // Closes, lets the balances show the stored spin and shows the prize.
    void OnSpinWheelAnimationFinished() override;
    // Adds the prize of `segment` to the spin's change, which stores it with the payment.
    void AwardPrize(int segment, Platform::StoreTransaction& spin);

    // A plain layout: a centred box with the wheel and its eight segments, the price with its
    // coin, a spin button and a close button.
    static std::unique_ptr<Core::Node> Build(Core::Engine& engine,
                                             const Common::GameServices& services);
    static void Register(Core::PopupRegistry& registry, const Common::GameServices& services);

private:
    // What tells the bars and buttons of the stored spin, run when the wheel comes to rest.
    std::vector<std::function<void(Platform::StoreResult)>> shownAtRest_;

    const Common::GameServices& services_;
};

} // namespace Tessel::Game::Popups
