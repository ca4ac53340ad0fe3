/*
 * Fills the end-of-level display and handles the two ways out of it. BuildSharedParts binds the
 * texts, groups and buttons, then the setters write into them and skip a part that is not bound.
 * Replaying goes through the parent scene as GameSceneControls, while leaving goes through the
 * SceneTransition on the pop-up's own node.
 */
#include "game/popups/end_game_popup.h"

#include "core/animated_button.h"
#include "core/base_scene.h"
#include "core/engine.h"
#include "core/graphic.h"
#include "core/node.h"
#include "core/popup_layout.h"
#include "core/scene_transition.h"
#include "game/common/game_services.h"
#include "game/common/goal.h"
#include "game/common/stored_keys.h"
#include "game/popups/chosen_avatar.h"
#include "game/popups/game_scene_controls.h"
#include "game/popups/level_goals_display.h"
#include "game/popups/level_map_transition.h"
#include "game/popups/level_popup_layout.h"
#include "game/ui/goal_ui_element.h"
#include "platform/key_value_store.h"
#include "platform/room_layer.h"

#include <string>
#include <vector>

namespace Tessel::Game::Popups {

void EndGamePopup::OnReady() {
    Popup::OnReady();
    ShowChosenAvatar(services_.store, girl, boy);
}

void EndGamePopup::SetLevel(int level) {
    if (levelText) {
        levelText->SetText("Level " + std::to_string(level));
    }
}

void EndGamePopup::SetScore(int score) {
    if (scoreText) {
        scoreText->SetText(std::to_string(score));
    }
}

void EndGamePopup::SetGoals(const Core::Node* group) {
    // Only children with a GoalUiElement count as goals, so a group that holds nothing but other
    // nodes is treated as empty.
    std::vector<const Core::Node*> entries;
    if (group) {
        for (const auto& child : group->Children()) {
            if (child->Find<UI::GoalUiElement>()) {
                entries.push_back(child.get());
            }
        }
    }
    // Done before the goalGroup check, so a layout without that group still shows or hides the
    // words.
    if (scoreOnlyReachedText) {
        scoreOnlyReachedText->SetLive(entries.empty());
    }
    if (!goalGroup) {
        return;
    }
    // The copies are added to whatever goalGroup already holds, so a second call would show the
    // goals twice. The tick is set between the two notifications, so the copy has its final mark
    // when it is told it is ready. The state comes from the original and does not depend on what
    // Clone carries over.
    for (const Core::Node* original : entries) {
        Core::Node& copy = goalGroup->AddChild(original->Clone());
        Core::NotifyCreated(copy);
        if (auto* element = copy.Find<UI::GoalUiElement>()) {
            element->SetCompletedTick(original->Find<UI::GoalUiElement>()->IsCompleted());
        }
        Core::NotifyReady(copy);
    }
    // Runs after the loop so that the row is laid out for the full number of entries.
    Core::PopupLayout::ArrangeInRow(*goalGroup);
}

void EndGamePopup::SetScoreGoal(const Core::FamilyList<Common::Goal>& goals) {
    // Null when the level has no score goal; the amount is then blank instead of showing a 0.
    const Common::ReachScoreGoal* goal = FirstScoreGoal(goals);
    if (scoreGoalAmountText) {
        scoreGoalAmountText->SetText(goal ? std::to_string(goal->score) : std::string());
    }
}

void EndGamePopup::OnReplayButtonPressed() {
    // A cast across to an interface the scene may also implement. It gives null for a missing
    // parent as well as for a scene of another kind, so parentScene is known to be set further
    // down.
    auto* levelScene = dynamic_cast<GameSceneControls*>(parentScene);
    if (!levelScene) {
        return;
    }
    // The count is read at each press, so lives bought in the shop are seen when replay is pressed
    // again. That is why this pop-up stays open under the shop.
    if (services_.store.GetInt(Common::StoredKeys::NUM_LIVES) > 0) {
        levelScene->RestartGame();
        Close();
        return;
    }
    if (!parentScene->OpenPopup<Core::Popup>(BUY_LIVES_POPUP)) {
        GetNode().GetEngine().GetLog().Warning(
            "No lives left and no lives shop to open: the level cannot be replayed");
    }
}

void EndGamePopup::OnLevelMapButtonPressed() {
    Core::SceneTransition* transition = GetNode().Find<Core::SceneTransition>();
    // The flag is set only once a transition has been found, so a press that finds none does not
    // block a later one.
    if (leaving_ || !transition) {
        return;
    }
    leaving_ = true;
    transition->PerformTransition();
}

Core::Node& EndGamePopup::BuildSharedParts(Core::Node& root, EndGamePopup& popup,
                                           const Common::GameServices& services) {
    popup.levelText =
        &Core::PopupLayout::Label(root, "LevelText", {0.0f, 560.0f}, {800.0f, 120.0f}, 72.0f);
    popup.scoreText =
        &Core::PopupLayout::Label(root, "ScoreText", {0.0f, 120.0f}, {800.0f, 100.0f}, 64.0f);
    // Lies at the same place as the score-only group below. SetGoals shows that group only when
    // there are no entries to copy here, so the two do not cover each other.
    popup.goalGroup = &LevelPopupLayout::Group(root, "GoalGroup", {0.0f, -80.0f}, {800.0f, 240.0f});
    // The words and the score they name, above the avatar and the buttons.
    Core::Node& scoreOnly =
        LevelPopupLayout::Group(root, "ScoreOnlyReachedText", {0.0f, -80.0f}, {800.0f, 200.0f});
    Core::PopupLayout::Label(scoreOnly, "Caption", {0.0f, 45.0f}, {800.0f, 80.0f}, 48.0f)
        .SetText("Goal: reach the score");
    popup.scoreGoalAmountText =
        &Core::PopupLayout::Label(scoreOnly, "Amount", {0.0f, -45.0f}, {800.0f, 90.0f}, 64.0f);
    popup.scoreOnlyReachedText = &scoreOnly;
    const LevelPopupLayout::Avatars avatars =
        LevelPopupLayout::AvatarPictures(root, {-300.0f, -380.0f});
    popup.girl = avatars.girl;
    popup.boy = avatars.boy;

    Core::AnimatedButton& replayButton = Core::PopupLayout::Button(
        root, "ReplayButton", {120.0f, -420.0f}, {320.0f, 140.0f}, "Replay");
    replayButton.onClick.AddListener([&popup] { popup.OnReplayButtonPressed(); });
    // The way back leads to the duel's lobby after a duel, and says so.
    Core::AnimatedButton& mapButton =
        Core::PopupLayout::Button(root, "LevelMapButton", {120.0f, -600.0f}, {320.0f, 140.0f},
                                  services.room.IsOfflineMode() ? "Map" : "Lobby");
    mapButton.onClick.AddListener([&popup] { popup.OnLevelMapButtonPressed(); });

    // Without this, OnLevelMapButtonPressed would find no transition and the button would do
    // nothing.
    AddLevelMapTransition(root, services);
    return replayButton.GetNode();
}

} // namespace Tessel::Game::Popups
