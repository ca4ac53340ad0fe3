/*
 * Runs one spin from payment to prize. OnReady decides whether the spin is free or paid, and
 * SetInfo must have supplied the prizes before the button can do anything. OnSpinButtonPressed
 * draws the segment and commits price, count, date and prize in one transaction before the wheel
 * moves, so the animation only reveals a result already stored. When the wheel rests,
 * OnSpinWheelAnimationFinished closes the pop-up, runs the held-back display steps and opens the
 * prize notice.
 */
#include "game/popups/spin_wheel_popup.h"

#include "core/animated_button.h"
#include "core/base_scene.h"
#include "core/engine.h"
#include "core/graphic.h"
#include "core/popup_layout.h"
#include "core/popup_registry.h"
#include "game/common/game_services.h"
#include "game/common/prize_grant.h"
#include "game/common/puzzle_match_manager.h"
#include "game/popups/calendar_day.h"
#include "game/popups/coin_shop_detour.h"
#include "game/popups/level_popup_layout.h"
#include "game/popups/spin_wheel_prize_popup.h"
#include "game/ui/spin_wheel_widget.h"
#include "game/ui/unsaved_change_notice.h"
#include "platform/key_value_store.h"

#include <cmath>
#include <cstddef>
#include <functional>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace Tessel::Game::Popups {

// Keeps its own copy of the prizes, which the draw and the award later index by segment. Widgets
// are filled only as far as the shorter of the two lists reaches. The cost given here is only
// shown; the amount charged is spinCost, which SetSpinCost works out.
void SpinWheelPopup::SetInfo(const std::vector<Common::SpinWheelItem>& wheelItems, int cost) {
    spinWheelItems = wheelItems;
    for (std::size_t i = 0; i < items.size() && i < spinWheelItems.size(); ++i) {
        if (items[i]) {
            items[i]->SetInfo(spinWheelItems[i].type, spinWheelItems[i].amount);
        }
    }
    if (costText) {
        costText->SetText(std::to_string(cost));
    }
}

void SpinWheelPopup::OnReady() {
    Popup::OnReady();
    const std::optional<std::chrono::microseconds> sinceLastSpin =
        services_.store.HasKey(dateLastSpinKey)
            ? TimeSinceDay(services_.store.GetString(dateLastSpinKey),
                           services_.device.GetLocalNow())
            : std::nullopt;
    // The stored date is the midnight that began the day of the spin, so 24 hours from it is the
    // next midnight. After a spin at 23:50, opening at 00:10 gives 24 hours and 10 minutes, and
    // the spin is free; opening at 23:55 still costs coins. No stored date also means a free spin.
    if (sinceLastSpin && *sinceLastSpin < std::chrono::hours{24}) {
        SetSpinCost();
    } else {
        SetFreeSpin();
    }
}

// Hides the coin and the price and sets the day's count back to 0, so that the free spin itself is
// counted as the first.
void SpinWheelPopup::SetFreeSpin() {
    isFreeSpin = true;
    if (coinImage) {
        coinImage->GetNode().SetLive(false);
    }
    if (costText) {
        costText->GetNode().SetLive(false);
    }
    // A count that cannot be reset only makes a later paid spin dearer; the store has said why.
    if (services_.store.SetInt(numSpinsKey, 0) != Platform::StoreResult::Written) {
        services_.engine.GetLog().Warning("the spins of a new day could not be counted from 0");
    }
}

void SpinWheelPopup::SetSpinCost() {
    const Common::PuzzleMatchManager* manager = Common::PuzzleMatchManager::instance;
    if (!manager) {
        return;
    }
    const Common::GameConfiguration& config = manager->gameConfig;
    // The free spin has already raised the count to 1, hence the minus 1. With a base of 100 and
    // an increment of 50, the first paid spin (count 1) costs 100, the next (count 2) 150 and the
    // one after 200.
    spinCost = config.spinWheelCost +
               config.spinWheelCostIncrement * (services_.store.GetInt(numSpinsKey) - 1);
    if (costText) {
        costText->SetText(std::to_string(spinCost));
    }
}

void SpinWheelPopup::OnSpinButtonPressed() {
    Common::PuzzleMatchManager* manager = Common::PuzzleMatchManager::instance;
    if (isSpinning || IsClosing() || !manager) {
        return;
    }
    // A wheel with a segment and no prize behind it would take the coins and give nothing.
    if (spinWheelItems.size() < static_cast<std::size_t>(SEGMENTS)) {
        services_.engine.GetLog().Error("the spin wheel needs " + std::to_string(SEGMENTS) +
                                        " prizes, the configuration gives " +
                                        std::to_string(spinWheelItems.size()));
        return;
    }
    // The payment (or the day's free spin), the count of spins, the day of the spin and the
    // prize are one change: a spin is never paid without its prize, nor the prize had unpaid.
    Platform::StoreTransaction spin(services_.store);
    if (!isFreeSpin) {
        // A balance equal to the price is enough. When it falls short, the method returns before
        // Commit, so no spin is counted or dated. The scene pointer is copied before Close, for
        // opening the shop afterwards.
        if (spin.GetInt(Common::StoredKeys::NUM_COINS) < spinCost) {
            Core::BaseScene* scene = parentScene;
            Close();
            if (scene) {
                scene->OpenPopup<Core::Popup>(BUY_COINS_POPUP);
            }
            return;
        }
        // The payment goes into the transaction, not straight to the store, so it stands or falls
        // with the prize added below.
        manager->coinsSystem.SpendCoins(spinCost, spin);
    }
    // Free spins are counted too: the first of the day takes the count from 0 to 1, which
    // SetSpinCost relies on.
    spin.SetInt(numSpinsKey, spin.GetInt(numSpinsKey) + 1);
    // Stores midnight instead of the moment of the spin; OnReady's 24-hour test depends on this to
    // follow calendar days.
    spin.SetString(dateLastSpinKey, MidnightText(services_.device.GetLocalNow()));
    // Both bounds are included, so the draw gives 0 to 7, each equally likely.
    std::uniform_int_distribution<int> segments(0, SEGMENTS - 1);
    const int drawn = segments(services_.engine.PlatformRandom());
    AwardPrize(drawn, spin);
    // The balances are shown changed when the wheel comes to rest, not while it turns.
    std::vector<std::function<void(Platform::StoreResult)>> shown = spin.TakeAfterCommit();
    const Platform::StoreResult stored = spin.Commit();
    if (stored != Platform::StoreResult::Written) {
        for (const auto& step : shown) {
            step(stored);
        }
        UI::ShowUnsavedChange(parentScene, UI::UNSAVED_PURCHASE_TEXT);
        return;
    }
    // All of this state is set before the wheel is started, because without a wheel the finishing
    // method is called directly below and reads it straight away.
    shownAtRest_ = std::move(shown);
    isSpinning = true;
    selectedItem = drawn;
    // Triggers, widgets and prizes share one index: a draw of 3 uses the trigger "Orange", the
    // widget "OrangeItem" and the fourth configured prize.
    const std::string_view trigger = SEGMENT_TRIGGERS[static_cast<std::size_t>(selectedItem)];
    if (wheel) {
        wheel->Spin(trigger, selectedItem, SEGMENTS);
    } else {
        OnSpinWheelAnimationFinished();
    }
}

void SpinWheelPopup::OnCloseButtonPressed() {
    // A spin under way ends with its prize; it is not left halfway.
    if (!isSpinning) {
        Close();
    }
}

void SpinWheelPopup::OnSpinWheelAnimationFinished() {
    Core::BaseScene* scene = parentScene;
    const auto index = static_cast<std::size_t>(selectedItem);
    // The prize is copied out before Close; an index outside the list gives no prize notice.
    const std::optional<Common::SpinWheelItem> won =
        index < spinWheelItems.size() ? std::optional{spinWheelItems[index]} : std::nullopt;
    Close();
    // The prize was stored with the spin; now the bars and buttons hear it.
    for (const auto& step : std::exchange(shownAtRest_, {})) {
        step(Platform::StoreResult::Written);
    }
    if (scene && won) {
        scene->OpenPopup<SpinWheelPrizePopup>(
            SPIN_WHEEL_PRIZE_POPUP, [&won](SpinWheelPrizePopup& popup) { popup.SetInfo(*won); });
    }
}

// Called before the commit with the drawn segment. It only adds to the transaction it is given, so
// the prize is not stored until the caller commits.
void SpinWheelPopup::AwardPrize(int segment, Platform::StoreTransaction& spin) {
    Common::PuzzleMatchManager* manager = Common::PuzzleMatchManager::instance;
    const auto index = static_cast<std::size_t>(segment);
    if (manager && index < spinWheelItems.size()) {
        Common::GrantPrize(*manager, spinWheelItems[index].type, spinWheelItems[index].amount,
                           spin);
    }
}

std::unique_ptr<Core::Node> SpinWheelPopup::Build(Core::Engine& engine,
                                                  const Common::GameServices& services) {
    // Must keep the order of SEGMENT_TRIGGERS, since items[i] is built from the name at i and the
    // wheel turns to the trigger at the same index.
    static constexpr std::array<const char*, SEGMENTS> SEGMENT_NAMES{
        "BlueDarkItem", "GreenItem", "YellowItem", "OrangeItem",
        "PinkItem",     "RedItem",   "PurpleItem", "BlueLightItem"};
    std::unique_ptr<Core::Node> root =
        Core::PopupLayout::Box(engine, "SpinWheelPopup", {1000.0f, 1400.0f});
    SpinWheelPopup& popup = root->Attach<SpinWheelPopup>(services);
    Core::PopupLayout::Label(*root, "Title", {0.0f, 600.0f}, {900.0f, 120.0f}, 72.0f)
        .SetText("Spin the wheel");

    Core::Node& wheelObject =
        Core::PopupLayout::Element(*root, "Wheel", {0.0f, 130.0f}, {760.0f, 760.0f});
    wheelObject.Attach<Core::Image>().SetSprite({"UI/SpinWheel", 7.6f, 7.6f});
    popup.wheelAnimator = &wheelObject.Attach<Core::Animator>();
    popup.wheel = &wheelObject.Attach<UI::SpinWheel>();
    // The link back lets the wheel report to this pop-up, which implements SpinWheelOwner, when
    // its animation ends.
    popup.wheel->popup = &popup;
    popup.wheel->wheelAnimator = popup.wheelAnimator;
    // The segments clockwise from the top, a quarter of the wheel's width from its centre.
    for (std::size_t i = 0; i < popup.items.size(); ++i) {
        // Steps of 45 degrees, with sine for x and cosine for y so that the index grows clockwise
        // from the top: segment 0 lies at (0, 260), segment 1 near (184, 184) and segment 2 at
        // (260, 0).
        const double angle = static_cast<double>(i) * 2.0 * std::numbers::pi / SEGMENTS;
        const Core::Vector2 centre{static_cast<float>(260.0 * std::sin(angle)),
                                   static_cast<float>(260.0 * std::cos(angle))};
        popup.items[i] = &UI::SpinWheelWidget::Build(wheelObject, SEGMENT_NAMES[i], centre);
    }

    // The pointer over the wheel's top edge: the segment under it is the prize.
    LevelPopupLayout::Picture(*root, "Pointer", {0.0f, 505.0f}, {90.0f, 110.0f},
                              "UI/SpinWheelPointer");
    Core::AnimatedButton& spin =
        Core::PopupLayout::Button(*root, "SpinButton", {0.0f, -420.0f}, {460.0f, 160.0f}, "Spin");
    spin.onClick.AddListener([&popup] { popup.OnSpinButtonPressed(); });
    popup.coinImage = &LevelPopupLayout::Picture(*root, "Coin", {-70.0f, -560.0f}, {80.0f, 80.0f},
                                                 LevelPopupLayout::COIN_SPRITE);
    popup.costText =
        &Core::PopupLayout::Label(*root, "CostText", {60.0f, -560.0f}, {200.0f, 90.0f}, 56.0f);
    Core::PopupLayout::Button(*root, "CloseButton", {430.0f, 630.0f}, {110.0f, 110.0f}, "X")
        .onClick.AddListener([&popup] { popup.OnCloseButtonPressed(); });
    return root;
}

void SpinWheelPopup::Register(Core::PopupRegistry& registry, const Common::GameServices& services) {
    // The builder holds a reference to the services, so they must live as long as the registry may
    // build this pop-up.
    registry.Register<SpinWheelPopup>(
        [&services](Core::Engine& engine) { return Build(engine, services); });
}

} // namespace Tessel::Game::Popups
