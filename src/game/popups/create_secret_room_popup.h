// The pop-up in which a player names a secret room to create: the friend joins it by typing the
// same name.
#pragma once

#include "game/popups/room_name_popup.h"

namespace Tessel::Core {
class PopupRegistry;
}

namespace Tessel::Game::Popups {

class CreateSecretRoomPopup final : public RoomNamePopup {
public:
    static constexpr std::string_view CLASS_NAME = "CreateSecretRoomPopup";

    NameDelegate CreateRoomPressedDelegate;

    // The confirm button: hands a typed name to CreateRoomPressedDelegate and closes; an empty one
    // is ignored.
    void CreateRoom() { ConfirmName(CreateRoomPressedDelegate); }

    static std::unique_ptr<Core::Node> Build(Core::Engine& engine);
    static void Register(Core::PopupRegistry& registry);
};

} // namespace Tessel::Game::Popups
