/*
 * Builds the lobby's duel button and decides at each press which pop-up to open. The press looks
 * up the lobby scene by object name, reads the stored number of lives and asks the lobby to open
 * the pop-up, so the button itself keeps no state beyond the services.
 */
#include "game/scenes/multiplayer_level_button.h"

#include "core/animated_button.h"
#include "core/graphic.h"
#include "core/popup_layout.h"
#include "core/popup_registry.h"
#include "core/scene_manager.h"
#include "game/common/stored_keys.h"
#include "game/popups/start_multiplayer_game_popup.h"
#include "game/scenes/multiplayer_scene.h"
#include "platform/key_value_store.h"

#include <string>

namespace Tessel::Game::Scenes {
namespace {

constexpr Core::Vector2 BUTTON_SIZE{240.0f, 240.0f}; // canvas units
constexpr Core::Color SIGN_COLOR{1.0f, 1.0f, 1.0f, 1.0f};

} // namespace

void MultiplayerLevelButton::OnButtonPressed() {
    Core::Node* lobbyObject = services_.scenes.FindObject(LOBBY_OBJECT);
    MultiplayerScene* lobby = lobbyObject ? lobbyObject->Find<MultiplayerScene>() : nullptr;
    // No lobby object, or one without a MultiplayerScene on it, makes the press do nothing.
    if (!lobby) {
        return;
    }
    // The count is only read: with 1 life left the duel pop-up opens and no life is taken here,
    // while 0 or less leads to the shop.
    if (services_.store.GetInt(Common::StoredKeys::NUM_LIVES) <= 0) {
        lobby->OpenPopup<Core::Popup>(BUY_LIVES_POPUP);
        return;
    }
    lobby->OpenPopup<Popups::StartMultiplayerGamePopup>(
        Core::PopupPath<Popups::StartMultiplayerGamePopup>(),
        [](Popups::StartMultiplayerGamePopup& popup) { popup.LoadLevelData(); });
}

MultiplayerLevelButton& MultiplayerLevelButton::Build(Core::Node& parent,
                                                      const Common::GameServices& services,
                                                      Core::Vector2 centre) {
    Core::Node& root =
        Core::PopupLayout::Element(parent, "MultiplayerLevelButton", centre, BUTTON_SIZE);
    MultiplayerLevelButton& button = root.Attach<MultiplayerLevelButton>(services);
    // The sprite's size is the button's divided by 100: 240 canvas units give 2.4 each way.
    root.Attach<Core::Image>().SetSprite(
        {"UI/LevelButtonCurrent", BUTTON_SIZE.x / 100.0f, BUTTON_SIZE.y / 100.0f});
    root.Attach<Core::Animator>();
    root.Attach<Core::AnimatedButton>().onClick.AddListener(
        [&button] { button.OnButtonPressed(); });
    Core::Text& sign = Core::PopupLayout::Label(root, "Sign", {}, BUTTON_SIZE, 80.0f);
    sign.SetText("VS");
    sign.SetColor(SIGN_COLOR);
    return button;
}

} // namespace Tessel::Game::Scenes
