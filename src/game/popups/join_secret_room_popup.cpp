/*
 * Supplies what sets the join pop-up apart from the shared room-name layout: its texts, its own
 * type and the action of its confirm button.
 */
#include "game/popups/join_secret_room_popup.h"

#include "core/node.h"
#include "core/popup_registry.h"

namespace Tessel::Game::Popups {

std::unique_ptr<Core::Node> JoinSecretRoomPopup::Build(Core::Engine& engine) {
    // The downcast relies on BuildLayout handing back the very object that the attach callback
    // made.
    return BuildLayout(
        engine, {CLASS_NAME, "Join a Secret Room", "Type the name your friend chose.", "Join"},
        [](Core::Node& root) -> RoomNamePopup& { return root.Attach<JoinSecretRoomPopup>(); },
        [](RoomNamePopup& popup) { static_cast<JoinSecretRoomPopup&>(popup).JoinRoom(); });
}

void JoinSecretRoomPopup::Register(Core::PopupRegistry& registry) {
    registry.Register<JoinSecretRoomPopup>(&JoinSecretRoomPopup::Build);
}

} // namespace Tessel::Game::Popups
