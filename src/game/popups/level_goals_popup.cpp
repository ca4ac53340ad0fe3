/*
 * Shows the goals for a moment and hands over to the level without any tap. Build lays out the
 * parts and stores pointers to them, SetGoals fills them through ShowLevelGoals, and OnReady
 * starts the timed sequence that closes the pop-up and starts the game. SetGoals needs the parts
 * that Build sets.
 */
#include "game/popups/level_goals_popup.h"

#include "core/base_scene.h"
#include "core/graphic.h"
#include "core/node.h"
#include "core/popup_layout.h"
#include "core/popup_registry.h"
#include "core/sprite_catalogue.h"
#include "game/popups/game_scene_controls.h"
#include "game/popups/level_goals_display.h"
#include "game/popups/level_popup_layout.h"
#include "game/ui/goal_ui_element.h"

namespace Tessel::Game::Popups {

void LevelGoalsPopup::OnReady() {
    Popup::OnReady();
    StartSequence(CloseAndStartGame());
}

Core::Sequence LevelGoalsPopup::CloseAndStartGame() {
    co_await Core::Wait(SHOW_TIME);
    // Closing may destroy this pop-up's object; the scene is found before.
    GameSceneControls* levelScene = dynamic_cast<GameSceneControls*>(parentScene);
    Close();
    // The scene that opened the pop-up may be of a kind without game controls; the cast then gives
    // null and the pop-up merely closes.
    if (levelScene) {
        levelScene->StartGame();
    }
}

void LevelGoalsPopup::SetGoals(const Core::FamilyList<Common::Goal>& goals) {
    // LevelGoalsParts holds references, so each pointer must be set before it is dereferenced;
    // with one missing, nothing is shown at all.
    if (!goalGroup || !goalTemplate || !scoreGoalGroup || !scoreGoalAmountText ||
        !scoreGoalOnlyItem || !scoreGoalOnlyItemText) {
        return;
    }
    ShowLevelGoals({*goalGroup, *goalTemplate, *scoreGoalGroup, *scoreGoalAmountText,
                    *scoreGoalOnlyItem, *scoreGoalOnlyItemText},
                   goals);
    // The row can be arranged only once the entries are in the group.
    Core::PopupLayout::ArrangeInRow(*goalGroup);
}

std::unique_ptr<Core::Node> LevelGoalsPopup::Build(Core::Engine& engine,
                                                   const Core::SpriteCatalogue& sprites) {
    std::unique_ptr<Core::Node> root =
        Core::PopupLayout::Box(engine, "LevelGoalsPopup", {900.0f, 800.0f});
    LevelGoalsPopup& popup = root->Attach<LevelGoalsPopup>();
    Core::PopupLayout::Label(*root, "Title", {0.0f, 300.0f}, {800.0f, 120.0f}, 72.0f)
        .SetText("Goals");
    popup.goalGroup = &LevelPopupLayout::Group(*root, "GoalGroup", {0.0f, 60.0f}, {800.0f, 240.0f});

    popup.scoreGoalGroup =
        &LevelPopupLayout::Group(*root, "ScoreGoalGroup", {0.0f, -200.0f}, {800.0f, 120.0f});
    Core::PopupLayout::Label(*popup.scoreGoalGroup, "Caption", {-200.0f, 0.0f}, {400.0f, 100.0f},
                             48.0f)
        .SetText("Score");
    popup.scoreGoalAmountText = &Core::PopupLayout::Label(*popup.scoreGoalGroup, "Amount",
                                                          {200.0f, 0.0f}, {400.0f, 100.0f}, 56.0f);

    // This takes the same place as the goal group. They do not clash: when the score is the only
    // goal that counts, no entries are made.
    popup.scoreGoalOnlyItem =
        &LevelPopupLayout::Group(*root, "ScoreGoalOnlyItem", {0.0f, 60.0f}, {800.0f, 240.0f});
    Core::PopupLayout::Label(*popup.scoreGoalOnlyItem, "Caption", {0.0f, 60.0f}, {800.0f, 100.0f},
                             48.0f)
        .SetText("Reach the score");
    popup.scoreGoalOnlyItemText = &Core::PopupLayout::Label(
        *popup.scoreGoalOnlyItem, "Amount", {0.0f, -50.0f}, {800.0f, 120.0f}, 72.0f);

    // The template hangs from the root and not from the goal group, so it takes no place in the
    // row of entries.
    Core::Node& entryTemplate = root->AddChild(UI::GoalUiElement::BuildTemplate(engine, sprites));
    entryTemplate.SetLive(false);
    popup.goalTemplate = &entryTemplate;
    return root;
}

void LevelGoalsPopup::Register(Core::PopupRegistry& registry,
                               const Core::SpriteCatalogue& sprites) {
    // The builder keeps a reference to the catalogue, which must therefore last as long as the
    // registry can build this pop-up.
    registry.Register<LevelGoalsPopup>(
        [&sprites](Core::Engine& engine) { return Build(engine, sprites); });
}

} // namespace Tessel::Game::Popups
