/*
 * Sorts a level's goals into what a pop-up shows. One pass over the list makes an entry for each
 * goal to collect and counts the goals that matter; that count then decides which of the two score
 * items is switched on. Null goals are skipped throughout.
 */
#include "game/popups/level_goals_display.h"

#include "core/behaviour.h"
#include "core/graphic.h"
#include "core/node.h"
#include "game/common/goal.h"
#include "game/ui/goal_ui_element.h"

#include <cstddef>
#include <memory>
#include <string>

namespace Tessel::Game::Popups {
namespace {

bool IsScoreGoal(const Common::Goal& goal) {
    return dynamic_cast<const Common::ReachScoreGoal*>(&goal) != nullptr;
}

bool IsRewardGoal(const Common::Goal& goal) {
    return dynamic_cast<const Common::CollectableRewardGoal*>(&goal) != nullptr;
}

// The template is kept inactive, so the copy has to be switched on. It is filled between the two
// notifications, so the goal is in place before the entry is told that it is ready.
void AddEntry(Core::Node& goalGroup, const Core::Node& goalTemplate, Common::Goal& goal) {
    std::unique_ptr<Core::Node> copy = goalTemplate.Clone();
    copy->SetLive(true);
    Core::Node& entry = goalGroup.AddChild(std::move(copy));
    Core::NotifyCreated(entry);
    if (auto* element = entry.Find<UI::GoalUiElement>()) {
        element->Fill(&goal);
    }
    Core::NotifyReady(entry);
}

} // namespace

const Common::ReachScoreGoal* FirstScoreGoal(const Core::FamilyList<Common::Goal>& goals) {
    for (const auto& goal : goals) {
        if (goal && IsScoreGoal(*goal)) {
            return static_cast<const Common::ReachScoreGoal*>(goal.get());
        }
    }
    return nullptr;
}

ScoreGoalShown ShowLevelGoals(const LevelGoalsParts& parts,
                              const Core::FamilyList<Common::Goal>& goals) {
    const Common::ReachScoreGoal* scoreGoal = FirstScoreGoal(goals);
    // Reward goals do not count: a score goal with one reward goal gives 1, so the score stands as
    // the only goal, while a score goal with one goal to collect gives 2 and uses the item beside
    // the others.
    std::size_t counted = 0;
    for (const auto& goal : goals) {
        if (!goal) {
            continue;
        }
        if (!IsRewardGoal(*goal)) {
            ++counted;
        }
        if (!IsScoreGoal(*goal) && !IsRewardGoal(*goal)) {
            AddEntry(parts.goalGroup, parts.goalTemplate, *goal);
        }
    }

    if (!scoreGoal) {
        parts.scoreGoalGroup.SetLive(false);
        parts.scoreGoalOnlyItem.SetLive(false);
        return ScoreGoalShown::None;
    }
    const std::string target = std::to_string(scoreGoal->score);
    if (counted == 1) {
        parts.scoreGoalGroup.SetLive(false);
        parts.scoreGoalOnlyItem.SetLive(true);
        parts.scoreGoalOnlyItemText.SetText(target);
        return ScoreGoalShown::AsOnlyGoal;
    }
    parts.scoreGoalGroup.SetLive(true);
    parts.scoreGoalAmountText.SetText(target);
    parts.scoreGoalOnlyItem.SetLive(false);
    return ScoreGoalShown::BesideOtherGoals;
}

} // namespace Tessel::Game::Popups
