/*
 * Supplies the shared room-name layout with this pop-up's texts, a way to attach its class and the
 * action of the confirm button.
 */
#include "game/popups/create_secret_room_popup.h"

#include "core/node.h"
#include "core/popup_registry.h"

namespace Tessel::Game::Popups {

std::unique_ptr<Core::Node> CreateSecretRoomPopup::Build(Core::Engine& engine) {
    // The cast relies on the layout passing back the pop-up that the callback before it attached.
    return BuildLayout(
        engine,
        {CLASS_NAME, "Create a Secret Room", "Choose a name and tell it to your friend.", "Create"},
        [](Core::Node& root) -> RoomNamePopup& { return root.Attach<CreateSecretRoomPopup>(); },
        [](RoomNamePopup& popup) { static_cast<CreateSecretRoomPopup&>(popup).CreateRoom(); });
}

void CreateSecretRoomPopup::Register(Core::PopupRegistry& registry) {
    registry.Register<CreateSecretRoomPopup>(&CreateSecretRoomPopup::Build);
}

} // namespace Tessel::Game::Popups
