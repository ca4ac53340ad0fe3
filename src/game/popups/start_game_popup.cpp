/*
 * Presents a level before it is played: its number, the stars stored for it and its goals. Build
 * creates the parts with the stars unlit and the goal entry template hidden; LoadLevelData then
 * reads the level file, fills those parts and calls ShowGoals to place the goals and the play
 * button. It has to run before the play button is of use, since that button passes on the number
 * it stored. A level that cannot be loaded closes the pop-up and raises an alert instead.
 */
#include "game/popups/start_game_popup.h"

#include "core/alert_popup.h"
#include "core/animated_button.h"
#include "core/base_scene.h"
#include "core/engine.h"
#include "core/graphic.h"
#include "core/log.h"
#include "core/popup_layout.h"
#include "core/popup_registry.h"
#include "core/resource_error.h"
#include "core/scene_transition.h"
#include "core/sprite_catalogue.h"
#include "game/common/file_utils.h"
#include "game/common/game_services.h"
#include "game/common/puzzle_match_manager.h"
#include "game/common/stored_keys.h"
#include "game/common/string_serializer_utils.h"
#include "game/popups/level_choice.h"
#include "game/popups/level_goals_display.h"
#include "game/popups/level_popup_layout.h"
#include "game/ui/goal_ui_element.h"
#include "platform/key_value_store.h"

#include <string>

namespace Tessel::Game::Popups {

void StartGamePopup::LoadLevelData(int levelNum) {
    numLevel = levelNum;
    // Level 7, for example, is read from "Levels/7".
    const std::string path = "Levels/" + std::to_string(levelNum);
    try {
        level_ = Common::FileUtils::LoadJsonFile<Common::Level>(
            Common::StringSerializerUtils::SharedSerializer(), services_.resources, path);
    } catch (const Core::ResourceError& error) {
        services_.engine.GetLog().Error(error.what());
        // The scene pointer is copied before Close, for opening the alert afterwards. The return
        // below then skips the title, stars and goals, as there is no newly loaded level to show.
        Core::BaseScene* scene = parentScene;
        Close();
        if (scene) {
            // Copies the text out of the exception for the lambda, which captures this copy by
            // reference.
            const std::string message = error.what();
            scene->OpenPopup<Core::AlertPopup>(Core::PopupPath<Core::AlertPopup>(),
                                               [&message](Core::AlertPopup& alert) {
                                                   alert.SetTitle("Error");
                                                   alert.SetText(message);
                                               });
        }
        return;
    }
    if (levelText) {
        levelText->SetText("Level " + std::to_string(levelNum));
    }
    const int stars = services_.store.GetInt(Common::StoredKeys::LevelStarsKey(levelNum));
    Core::Image* images[] = {star1Image, star2Image, star3Image};
    // Lights the stars from the left and stops at three whatever the store holds: a stored 2
    // lights the first two, and 0 lights none. Stars are never switched back to unlit here; they
    // rely on the disabled sprite given in Build.
    for (int i = 0; i < 3 && i < stars; ++i) {
        if (images[i]) {
            images[i]->SetSprite(enabledStarSprite);
        }
    }
    ShowGoals();
}

void StartGamePopup::ShowGoals() {
    // The call below dereferences all six parts, so a layout lacking one of them shows no goals
    // and leaves the play button where it is.
    if (!goalGroup || !goalTemplate || !scoreGoalGroup || !scoreGoalAmountText ||
        !scoreGoalOnlyItem || !scoreGoalOnlyItemText) {
        return;
    }
    const ScoreGoalShown shown =
        ShowLevelGoals({*goalGroup, *goalTemplate, *scoreGoalGroup, *scoreGoalAmountText,
                        *scoreGoalOnlyItem, *scoreGoalOnlyItemText},
                       level_.goals);
    // Comes after ShowLevelGoals, so that the row is arranged with this level's goals in it.
    Core::PopupLayout::ArrangeInRow(*goalGroup);
    if (playButton) {
        if (auto* layout = playButton->GetNode().Find<Core::RectLayout>()) {
            // Beside other goals, the score stands to the left at x -200 and the button moves
            // right to x 200 on the same row; in the other cases the button sits in the centre at
            // x 0.
            layout->offset = shown == ScoreGoalShown::BesideOtherGoals ? playButtonPositionScore
                                                                       : playButtonPositionNoScore;
        }
    }
}

// Passes on the number kept by LoadLevelData, not the loaded level itself.
void StartGamePopup::OnPlayButtonPressed() {
    ChooseLevelAndLeave(*this, numLevel, leaving_);
}

void StartGamePopup::OnCloseButtonPressed() {
    Close();
}

std::unique_ptr<Core::Node> StartGamePopup::Build(Core::Engine& engine,
                                                  const Common::GameServices& services) {
    std::unique_ptr<Core::Node> root =
        Core::PopupLayout::Box(engine, "StartGamePopup", {900.0f, 1200.0f});
    StartGamePopup& popup = root->Attach<StartGamePopup>(services);
    root->Attach<Core::SceneTransition>(services.scenes).scene = std::string(GAME_SCENE);

    popup.levelText =
        &Core::PopupLayout::Label(*root, "LevelText", {0.0f, 500.0f}, {800.0f, 120.0f}, 72.0f);
    popup.enabledStarSprite = {std::string(LevelPopupLayout::STAR_ENABLED_SPRITE), 1.6f, 1.6f};
    // Pointers to the three members, so that the loop can store each new picture in its own field.
    Core::Image** stars[] = {&popup.star1Image, &popup.star2Image, &popup.star3Image};
    for (int i = 0; i < 3; ++i) {
        // Gives centres at x -190, 0 and 190, with the middle star 30 units higher than its
        // neighbours.
        const Core::Vector2 centre{static_cast<float>(i - 1) * 190.0f, i == 1 ? 350.0f : 320.0f};
        *stars[i] =
            &LevelPopupLayout::Picture(*root, "Star" + std::to_string(i + 1), centre,
                                       {160.0f, 160.0f}, LevelPopupLayout::STAR_DISABLED_SPRITE);
    }

    Core::PopupLayout::Label(*root, "GoalsCaption", {0.0f, 180.0f}, {800.0f, 80.0f}, 48.0f)
        .SetText("Goals");
    popup.goalGroup = &LevelPopupLayout::Group(*root, "GoalGroup", {0.0f, 20.0f}, {800.0f, 220.0f});
    // Has the same centre and size as goalGroup, so the contents of the two would overlap if both
    // were shown.
    popup.scoreGoalOnlyItem =
        &LevelPopupLayout::Group(*root, "ScoreGoalOnlyItem", {0.0f, 20.0f}, {800.0f, 220.0f});
    Core::PopupLayout::Label(*popup.scoreGoalOnlyItem, "Caption", {0.0f, 50.0f}, {800.0f, 90.0f},
                             48.0f)
        .SetText("Reach the score");
    popup.scoreGoalOnlyItemText = &Core::PopupLayout::Label(
        *popup.scoreGoalOnlyItem, "Amount", {0.0f, -50.0f}, {800.0f, 110.0f}, 72.0f);
    popup.scoreGoalGroup =
        &LevelPopupLayout::Group(*root, "ScoreGoalGroup", {-200.0f, -300.0f}, {360.0f, 160.0f});
    Core::PopupLayout::Label(*popup.scoreGoalGroup, "Caption", {0.0f, 40.0f}, {360.0f, 70.0f},
                             40.0f)
        .SetText("Score");
    popup.scoreGoalAmountText = &Core::PopupLayout::Label(*popup.scoreGoalGroup, "Amount",
                                                          {0.0f, -40.0f}, {360.0f, 80.0f}, 56.0f);

    // The template is a child of the root, which keeps it alive for as long as goalTemplate points
    // to it. It is switched off so that it does not appear as a goal itself.
    Core::Node& entryTemplate =
        root->AddChild(UI::GoalUiElement::BuildTemplate(engine, services.sprites));
    entryTemplate.SetLive(false);
    popup.goalTemplate = &entryTemplate;

    popup.playButtonPositionScore = {200.0f, -300.0f};
    popup.playButtonPositionNoScore = {0.0f, -300.0f};
    // The button starts in the centred position; ShowGoals moves it once the goals are known.
    popup.playButton = &Core::PopupLayout::Button(
        *root, "PlayButton", popup.playButtonPositionNoScore, {360.0f, 150.0f}, "Play");
    popup.playButton->onClick.AddListener([&popup] { popup.OnPlayButtonPressed(); });
    Core::PopupLayout::Button(*root, "CloseButton", {380.0f, 530.0f}, {110.0f, 110.0f}, "X")
        .onClick.AddListener([&popup] { popup.OnCloseButtonPressed(); });
    return root;
}

void StartGamePopup::Register(Core::PopupRegistry& registry, const Common::GameServices& services) {
    // The lambda keeps a reference to the services for every later build, so they have to outlive
    // its use by the registry.
    registry.Register<StartGamePopup>(
        [&services](Core::Engine& engine) { return Build(engine, services); });
}

} // namespace Tessel::Game::Popups
