// The pop-up in which a player types the name of a friend's secret room to join it.
#pragma once

#include "game/popups/room_name_popup.h"

namespace Tessel::Core {
class PopupRegistry;
}

namespace Tessel::Game::Popups {

class JoinSecretRoomPopup final : public RoomNamePopup {
public:
    static constexpr std::string_view CLASS_NAME = "JoinSecretRoomPopup";

    NameDelegate JoinRoomPressedDelegate;

    // The confirm button: hands a typed name to JoinRoomPressedDelegate and closes; an empty one is
    // ignored.
    void JoinRoom() { ConfirmName(JoinRoomPressedDelegate); }

    static std::unique_ptr<Core::Node> Build(Core::Engine& engine);
    static void Register(Core::PopupRegistry& registry);
};

} // namespace Tessel::Game::Popups
