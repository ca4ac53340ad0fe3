// The daily bonus: the seven days of the cycle, those reached so far highlighted, and a button
// that collects today's prize.
#pragma once

#include "core/popup.h"
#include "game/common/enums.h"
#include "platform/key_value_store.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace Tessel::Core {
class Engine;
class Node;
class PopupRegistry;
} // namespace Tessel::Core

namespace Tessel::Game::UI {
class DailyBonusWidget;
}

namespace Tessel::Game::Popups {

class DailyBonusPopup final : public Core::Popup {
public:
    static constexpr std::string_view CLASS_NAME = "DailyBonusPopup";
    static constexpr int DAYS = 7;

    std::vector<UI::DailyBonusWidget*> items; // one per day of the cycle, in day order
    Common::DailyBonusType currentType = Common::DailyBonusType::Coins1;
    int currentAmount = 0;

    // Shows every day's configured prize, days 0 to `day` highlighted, and makes day `day`'s
    // prize today's. A day beyond the configured days leaves nothing to collect.
    void SetInfo(int day);
    // What collecting the bonus stores besides the prize: that today's bonus was collected.
    void SetClaim(std::function<void(Platform::StoreTransaction&)> claim);
    // Stores the claim and today's prize as one change and closes; once only. A change the
    // store refused grants nothing, says so, and leaves the bonus due at the next visit.
    void OnButtonPressed();

    // A plain layout: a centred box with a title, the seven days in two rows and a collect
    // button.
    static std::unique_ptr<Core::Node> Build(Core::Engine& engine);
    static void Register(Core::PopupRegistry& registry);

private:
    bool hasPrize_ = false; // SetInfo found a configured prize for the day
    std::function<void(Platform::StoreTransaction&)> claim_;
};

} // namespace Tessel::Game::Popups
