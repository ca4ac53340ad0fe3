/*
 * Asks for confirmation before a level is left and carries out the answer. Exit reports the quit,
 * takes the life and then starts the scene transition that Build attached to the root; resume and
 * close merely close the pop-up. The exit path does not call Close: the pop-up stays up while the
 * transition runs.
 */
#include "game/popups/exit_game_popup.h"

#include "core/animated_button.h"
#include "core/graphic.h"
#include "core/node.h"
#include "core/popup_layout.h"
#include "core/popup_registry.h"
#include "core/scene_transition.h"
#include "game/common/game_services.h"
#include "game/common/puzzle_match_manager.h"
#include "game/popups/level_map_transition.h"
#include "platform/analytics.h"

#include <string>

namespace Tessel::Game::Popups {

void ExitGamePopup::OnExitButtonPressed() {
    // A second tap before the scene has gone would take a second life.
    if (leaving_) {
        return;
    }
    // Set before any of the work, so a press that arrives during the transition neither reports
    // the quit again nor takes another life.
    leaving_ = true;
    // Without a manager there is no level number to report and no life to take, but the player can
    // still leave.
    if (Common::PuzzleMatchManager* manager = Common::PuzzleMatchManager::instance) {
        services_.analytics.Report({Platform::AnalyticsEventType::LevelQuit,
                                    std::to_string(manager->lastSelectedLevel),
                                    {}});
        // The player leaves either way; a life that cannot be stored as taken leaves the level
        // marked as in play, and the next start takes it.
        static_cast<void>(manager->livesSystem.RemoveLifeForLevel());
    }
    if (Core::SceneTransition* transition = GetNode().Find<Core::SceneTransition>()) {
        transition->PerformTransition();
    }
}

void ExitGamePopup::OnResumeButtonPressed() {
    Close();
}

void ExitGamePopup::OnCloseButtonPressed() {
    Close();
}

std::unique_ptr<Core::Node> ExitGamePopup::Build(Core::Engine& engine,
                                                 const Common::GameServices& services) {
    std::unique_ptr<Core::Node> root =
        Core::PopupLayout::Box(engine, "ExitGamePopup", {900.0f, 800.0f});
    ExitGamePopup& popup = root->Attach<ExitGamePopup>(services);
    // OnExitButtonPressed looks for the transition on the pop-up's own node, so it has to be added
    // to the same root.
    AddLevelMapTransition(*root, services);
    Core::PopupLayout::Label(*root, "Title", {0.0f, 260.0f}, {800.0f, 120.0f}, 72.0f)
        .SetText("Leave the level?");
    Core::PopupLayout::Label(*root, "Text", {0.0f, 80.0f}, {800.0f, 200.0f}, 44.0f)
        .SetText("You will lose a life.");
    // The handlers refer to the pop-up by reference, which holds because the pop-up and its
    // buttons belong to the same root.
    Core::PopupLayout::Button(*root, "ExitButton", {-200.0f, -220.0f}, {340.0f, 140.0f}, "Exit")
        .onClick.AddListener([&popup] { popup.OnExitButtonPressed(); });
    Core::PopupLayout::Button(*root, "ResumeButton", {200.0f, -220.0f}, {340.0f, 140.0f}, "Resume")
        .onClick.AddListener([&popup] { popup.OnResumeButtonPressed(); });
    Core::PopupLayout::Button(*root, "CloseButton", {380.0f, 330.0f}, {110.0f, 110.0f}, "X")
        .onClick.AddListener([&popup] { popup.OnCloseButtonPressed(); });
    return root;
}

void ExitGamePopup::Register(Core::PopupRegistry& registry, const Common::GameServices& services) {
    // The services are captured by reference and passed on to each pop-up built, so they must
    // outlive both.
    registry.Register<ExitGamePopup>(
        [&services](Core::Engine& engine) { return Build(engine, services); });
}

} // namespace Tessel::Game::Popups
