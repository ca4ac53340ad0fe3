/*
 * Fills the booster pop-up with an entry for each reward goal that hands out the chosen booster,
 * and passes later progress on to those entries. The calls build on each other: Build wires the
 * labels, the goal group and a hidden entry template, SetBooster records the button, SetGoals
 * reads that button's booster type to pick the goals, and UpdateGoals hands the state to the
 * entries SetGoals made.
 */
#include "game/popups/progress_booster_popup.h"

#include "core/animated_button.h"
#include "core/behaviour.h"
#include "core/graphic.h"
#include "core/popup_layout.h"
#include "core/popup_registry.h"
#include "game/common/game_board_links.h"
#include "game/common/game_services.h"
#include "game/common/goal.h"
#include "game/popups/booster_pack.h"
#include "game/popups/level_popup_layout.h"
#include "game/ui/goal_ui_element.h"

#include <string>

namespace Tessel::Game::Popups {

void ProgressBoosterPopup::SetBooster(Common::GameBoardBoosterButton& button) {
    BoosterPopup::SetBooster(button);
    // SetGoals returns without doing anything until this is set, so SetBooster has to be called
    // first.
    buyButton = &button;
    if (boosterAmountText) {
        boosterAmountText->SetText(std::to_string(BoosterPack::Amount(button.GetBoosterType())));
    }
}

void ProgressBoosterPopup::SetGoals(const Core::FamilyList<Common::Goal>& goals) {
    if (!buyButton || !goalGroup || !goalTemplate) {
        return;
    }
    const Common::BoosterType type = buyButton->GetBoosterType();
    for (const auto& goal : goals) {
        // A goal of another kind casts to null and is skipped, as is a reward goal for a different
        // booster; with no match the group gains no entry.
        auto* reward = dynamic_cast<Common::CollectableRewardGoal*>(goal.get());
        if (!reward || reward->boosterReward != type) {
            continue;
        }
        Core::Node& entry = goalGroup->AddChild(goalTemplate->Clone());
        // The copy comes from a switched-off template, so it is switched on here.
        entry.SetLive(true);
        Core::NotifyCreated(entry);
        // Filled between the two notifications, so the entry already has its goal when NotifyReady
        // runs.
        if (auto* element = entry.Find<UI::GoalUiElement>()) {
            element->Fill(reward);
        }
        Core::NotifyReady(entry);
    }
    Core::PopupLayout::ArrangeInRow(*goalGroup);
}

void ProgressBoosterPopup::UpdateGoals(const Common::GameState& state) {
    if (!goalGroup) {
        return;
    }
    for (const auto& child : goalGroup->Children()) {
        if (auto* element = child->Find<UI::GoalUiElement>()) {
            element->UpdateGoal(state);
        }
    }
}

std::unique_ptr<Core::Node> ProgressBoosterPopup::Build(Core::Engine& engine,
                                                        const Common::GameServices& services) {
    std::unique_ptr<Core::Node> root =
        Core::PopupLayout::Box(engine, "ProgressBoosterPopup", {900.0f, 1100.0f});
    ProgressBoosterPopup& popup = root->Attach<ProgressBoosterPopup>(services);

    BuildDescription(*root, popup, services);
    popup.boosterAmountText = &Core::PopupLayout::Label(*root, "BoosterAmountText", {190.0f, 60.0f},
                                                        {160.0f, 100.0f}, 64.0f);
    popup.goalGroup =
        &LevelPopupLayout::Group(*root, "GoalGroup", {0.0f, -360.0f}, {800.0f, 200.0f});
    Core::Node& entryTemplate =
        root->AddChild(UI::GoalUiElement::BuildTemplate(engine, services.sprites));
    // The template hangs on the root rather than in the goal group, so neither ArrangeInRow nor
    // UpdateGoals meets it.
    entryTemplate.SetLive(false);
    popup.goalTemplate = &entryTemplate;

    Core::AnimatedButton& closeButton =
        Core::PopupLayout::Button(*root, "CloseButton", {380.0f, 480.0f}, {110.0f, 110.0f}, "X");
    closeButton.onClick.AddListener([&popup] { popup.Close(); });
    return root;
}

void ProgressBoosterPopup::Register(Core::PopupRegistry& registry,
                                    const Common::GameServices& services) {
    registry.Register<ProgressBoosterPopup>(
        [&services](Core::Engine& engine) { return Build(engine, services); });
}

} // namespace Tessel::Game::Popups
