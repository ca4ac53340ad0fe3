/*
 * Puts together the duel's preview and fills it with one fixed goal instead of reading a level
 * file. Build creates the nodes and stores pointers to them in the pop-up's fields, and
 * LoadLevelData writes through those pointers, so it has to run after Build to show anything.
 * LoadLevelData also sets the level number that a press of the play button hands on; until then
 * that number is 0.
 */
#include "game/popups/start_multiplayer_game_popup.h"

#include "core/animated_button.h"
#include "core/engine.h"
#include "core/graphic.h"
#include "core/popup_layout.h"
#include "core/popup_registry.h"
#include "core/scene_transition.h"
#include "game/common/game_services.h"
#include "game/common/puzzle_match_manager.h"
#include "game/popups/level_choice.h"
#include "game/popups/level_goals_display.h"
#include "game/popups/level_popup_layout.h"
#include "game/ui/goal_ui_element.h"

#include <string>

namespace Tessel::Game::Popups {

// The number and title are set before the goal nodes are checked, so a layout that lacks one of
// them still has a level to play. It then keeps its earlier goals, and the play button stays where
// it was.
void StartMultiplayerGamePopup::LoadLevelData() {
    numLevel = 1;
    if (levelText) {
        levelText->SetText("Duel");
    }
    if (!goalGroup || !goalTemplate || !scoreGoalGroup || !scoreGoalAmountText ||
        !scoreGoalOnlyItem || !scoreGoalOnlyItemText) {
        return;
    }
    // Emptying the list first means that a repeated call leaves one goal in it, not two.
    goals_.clear();
    auto goal = std::make_unique<Common::CollectCandyGoal>();
    goal->candyType = GOAL_COLOR;
    goal->amount = GOAL_AMOUNT;
    goals_.push_back(std::move(goal));
    // Without a score goal both score items are hidden.
    ShowLevelGoals({*goalGroup, *goalTemplate, *scoreGoalGroup, *scoreGoalAmountText,
                    *scoreGoalOnlyItem, *scoreGoalOnlyItemText},
                   goals_);
    // The row is arranged after the goals are shown, since the group has its entry only from then
    // on.
    Core::PopupLayout::ArrangeInRow(*goalGroup);
    if (playButton) {
        if (auto* layout = playButton->GetNode().Find<Core::RectLayout>()) {
            // Build puts the button at x 200, beside the score group at x -200. With that group
            // hidden it moves to x 0, at the same height of -250.
            layout->offset = playButtonPositionNoScore;
        }
    }
}

void StartMultiplayerGamePopup::OnPlayButtonPressed() {
    ChooseLevelAndLeave(*this, numLevel, leaving_);
}

void StartMultiplayerGamePopup::OnCloseButtonPressed() {
    Close();
}

std::unique_ptr<Core::Node> StartMultiplayerGamePopup::Build(Core::Engine& engine,
                                                             const Common::GameServices& services) {
    using namespace Core::PopupLayout;
    std::unique_ptr<Core::Node> root = Box(engine, std::string(CLASS_NAME), {900.0f, 1000.0f});
    StartMultiplayerGamePopup& popup = root->Attach<StartMultiplayerGamePopup>();
    root->Attach<Core::SceneTransition>(services.scenes).scene = std::string(TRANSITION_SCENE);

    popup.levelText = &Label(*root, "LevelText", {0.0f, 400.0f}, {800.0f, 120.0f}, 72.0f);
    popup.enabledStarSprite = {std::string(LevelPopupLayout::STAR_ENABLED_SPRITE), 1.6f, 1.6f};
    Label(*root, "GoalsCaption", {0.0f, 250.0f}, {800.0f, 80.0f}, 48.0f).SetText("Goal");
    popup.goalGroup = &LevelPopupLayout::Group(*root, "GoalGroup", {0.0f, 70.0f}, {800.0f, 220.0f});
    // Takes the same place and size as the goal group, so the two would overlap if both were
    // shown.
    popup.scoreGoalOnlyItem =
        &LevelPopupLayout::Group(*root, "ScoreGoalOnlyItem", {0.0f, 70.0f}, {800.0f, 220.0f});
    popup.scoreGoalOnlyItemText =
        &Label(*popup.scoreGoalOnlyItem, "Amount", {0.0f, -50.0f}, {800.0f, 110.0f}, 72.0f);
    popup.scoreGoalGroup =
        &LevelPopupLayout::Group(*root, "ScoreGoalGroup", {-200.0f, -250.0f}, {360.0f, 160.0f});
    popup.scoreGoalAmountText =
        &Label(*popup.scoreGoalGroup, "Amount", {0.0f, -40.0f}, {360.0f, 80.0f}, 56.0f);

    Core::Node& entryTemplate =
        root->AddChild(UI::GoalUiElement::BuildTemplate(engine, services.sprites));
    // The template hangs under the root rather than in the goal group, so arranging the group's
    // row does not count it.
    entryTemplate.SetLive(false);
    popup.goalTemplate = &entryTemplate;

    popup.playButtonPositionScore = {200.0f, -250.0f};
    popup.playButtonPositionNoScore = {0.0f, -250.0f};
    popup.playButton =
        &Button(*root, "PlayButton", popup.playButtonPositionScore, {360.0f, 150.0f}, "Play");
    // Capturing the pop-up by reference works because the button and the pop-up belong to the same
    // node tree; returning the root hands over ownership without moving either.
    popup.playButton->onClick.AddListener([&popup] { popup.OnPlayButtonPressed(); });
    Button(*root, "CloseButton", {380.0f, 430.0f}, {110.0f, 110.0f}, "X")
        .onClick.AddListener([&popup] { popup.OnCloseButtonPressed(); });
    return root;
}

void StartMultiplayerGamePopup::Register(Core::PopupRegistry& registry,
                                         const Common::GameServices& services) {
    // The factory keeps a reference to the services, so they must outlive its last use by the
    // registry.
    registry.Register<StartMultiplayerGamePopup>(
        [&services](Core::Engine& engine) { return Build(engine, services); });
}

} // namespace Tessel::Game::Popups
