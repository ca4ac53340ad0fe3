/*
 * Shows the prizes of the cycle and stores the collected one. SetInfo picks the day's prize and
 * SetClaim supplies a further write; both have to run before the button is pressed, because the
 * press puts the two into one StoreTransaction and commits it. Without a prize the press still
 * commits the claim and closes.
 */
#include "game/popups/daily_bonus_popup.h"

#include "core/animated_button.h"
#include "core/graphic.h"
#include "core/node.h"
#include "core/popup_layout.h"
#include "core/popup_registry.h"
#include "game/common/prize_grant.h"
#include "game/common/puzzle_match_manager.h"
#include "game/ui/daily_bonus_widget.h"
#include "game/ui/unsaved_change_notice.h"

#include <cstddef>
#include <utility>

namespace Tessel::Game::Popups {

void DailyBonusPopup::SetInfo(int day) {
    const Common::PuzzleMatchManager* manager = Common::PuzzleMatchManager::instance;
    if (!manager) {
        return;
    }
    const std::vector<Common::DailyBonusItem>& prizes = manager->gameConfig.dailyBonus;
    // Stops at the shorter of the two lists, so five configured prizes leave the last two of seven
    // widgets as they were built. With day 2, widgets 0, 1 and 2 get true and the rest false.
    for (std::size_t i = 0; i < items.size() && i < prizes.size(); ++i) {
        if (items[i]) {
            items[i]->SetInfo(prizes[i].type, prizes[i].amount, static_cast<int>(i) <= day);
        }
    }
    // Guards the indexing below: with seven prizes day 6 is the last that passes. Otherwise
    // currentType and currentAmount keep their old values, and only this flag stops them from
    // being granted.
    hasPrize_ = day >= 0 && static_cast<std::size_t>(day) < prizes.size();
    if (hasPrize_) {
        currentType = prizes[static_cast<std::size_t>(day)].type;
        currentAmount = prizes[static_cast<std::size_t>(day)].amount;
    }
}

void DailyBonusPopup::SetClaim(std::function<void(Platform::StoreTransaction&)> claim) {
    claim_ = std::move(claim);
}

void DailyBonusPopup::OnButtonPressed() {
    if (IsClosing()) {
        return;
    }
    // Read before Close, because the notice below is shown on the scene once the pop-up is
    // closing.
    Core::BaseScene* scene = parentScene;
    Common::PuzzleMatchManager* manager = Common::PuzzleMatchManager::instance;
    if (!manager) {
        Close();
        return;
    }
    Platform::StoreTransaction collect(manager->Store());
    if (claim_) {
        claim_(collect);
    }
    if (hasPrize_) {
        Common::GrantPrize(*manager, currentType, currentAmount, collect);
    }
    const Platform::StoreResult stored = collect.Commit();
    Close();
    if (stored != Platform::StoreResult::Written) {
        UI::ShowUnsavedChange(scene, UI::UNSAVED_PRIZE_TEXT);
    }
}

std::unique_ptr<Core::Node> DailyBonusPopup::Build(Core::Engine& engine) {
    std::unique_ptr<Core::Node> root =
        Core::PopupLayout::Box(engine, "DailyBonusPopup", {1000.0f, 1100.0f});
    DailyBonusPopup& popup = root->Attach<DailyBonusPopup>();
    Core::PopupLayout::Label(*root, "Title", {0.0f, 440.0f}, {900.0f, 120.0f}, 72.0f)
        .SetText("Daily bonus");
    // Four days on the upper row, three on the lower one.
    for (int day = 0; day < DAYS; ++day) {
        const bool upper = day < 4;
        // Centres both rows on x = 0: the upper columns run from -1.5 to 1.5, which gives x from
        // -345 to 345, and the lower ones from -1 to 1, which gives -230 to 230.
        const float column =
            upper ? static_cast<float>(day) - 1.5f : static_cast<float>(day - 4) - 1.0f;
        const Core::Vector2 centre{column * 230.0f, upper ? 180.0f : -150.0f};
        popup.items.push_back(&UI::DailyBonusWidget::Build(*root, day, centre));
    }
    Core::PopupLayout::Button(*root, "CollectButton", {0.0f, -420.0f}, {420.0f, 140.0f}, "Collect")
        .onClick.AddListener([&popup] { popup.OnButtonPressed(); });
    return root;
}

void DailyBonusPopup::Register(Core::PopupRegistry& registry) {
    registry.Register<DailyBonusPopup>([](Core::Engine& engine) { return Build(engine); });
}

} // namespace Tessel::Game::Popups
