/*
 * Shows a countdown that is written in from outside and passes the player's wish to leave on to
 * the level scene. It keeps no timer of its own. SetGameScene has to be called before the exit
 * button can end the wait; until then the button just closes the pop-up.
 */
#include "game/popups/disconnected_popup.h"

#include "core/animated_button.h"
#include "core/graphic.h"
#include "core/node.h"
#include "core/popup_layout.h"
#include "core/popup_registry.h"
#include "game/common/game_services.h"
#include "game/popups/chosen_avatar.h"
#include "game/popups/game_scene_controls.h"
#include "game/popups/level_popup_layout.h"

namespace Tessel::Game::Popups {

void DisconnectedPopup::OnReady() {
    Popup::OnReady();
    ShowChosenAvatar(services_.store, girl, boy);
}

void DisconnectedPopup::SetTimeLeft(std::string_view timeLeftText) {
    if (TimeText) {
        TimeText->SetText(timeLeftText);
    }
}

void DisconnectedPopup::OnExitButtonPressed() {
    // Copied to a local so that no member is read after Close. The pop-up closes first because the
    // scene answers by opening the lose pop-up.
    GameSceneControls* levelScene = gameScene;
    Close();
    if (levelScene) {
        levelScene->StopWaitingForOpponent();
    }
}

std::unique_ptr<Core::Node> DisconnectedPopup::Build(Core::Engine& engine,
                                                     const Common::GameServices& services) {
    std::unique_ptr<Core::Node> root =
        Core::PopupLayout::Box(engine, "DisconnectedPopup", {900.0f, 1100.0f});
    DisconnectedPopup& popup = root->Attach<DisconnectedPopup>(services);
    Core::PopupLayout::Label(*root, "Title", {0.0f, 440.0f}, {800.0f, 120.0f}, 64.0f)
        .SetText("Opponent disconnected");
    Core::PopupLayout::Label(*root, "Text", {0.0f, 300.0f}, {800.0f, 140.0f}, 44.0f)
        .SetText("Waiting for your opponent to come back...");
    popup.TimeText =
        &Core::PopupLayout::Label(*root, "TimeText", {0.0f, 140.0f}, {400.0f, 160.0f}, 120.0f);
    // Both pictures are built here; OnReady hides one of them later, from the choice stored at
    // that moment.
    const LevelPopupLayout::Avatars avatars =
        LevelPopupLayout::AvatarPictures(*root, {0.0f, -160.0f});
    popup.girl = avatars.girl;
    popup.boy = avatars.boy;
    Core::PopupLayout::Button(*root, "ExitButton", {0.0f, -430.0f}, {400.0f, 140.0f}, "Leave")
        .onClick.AddListener([&popup] { popup.OnExitButtonPressed(); });
    return root;
}

void DisconnectedPopup::Register(Core::PopupRegistry& registry,
                                 const Common::GameServices& services) {
    // The callback holds the services by reference, so they have to outlive the registration and
    // the pop-ups built through it.
    registry.Register<DisconnectedPopup>(
        [&services](Core::Engine& engine) { return Build(engine, services); });
}

} // namespace Tessel::Game::Popups
