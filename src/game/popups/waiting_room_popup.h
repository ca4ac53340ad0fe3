// The pop-up the master of a new room waits in until a second player arrives: it names the room
// ("Random" for a random room) and offers to cancel, which leaves the room.
#pragma once

#include "core/popup.h"

#include <functional>
#include <memory>
#include <string_view>

namespace Tessel::Core {
class Engine;
class Node;
class PopupRegistry;
class Text;
} // namespace Tessel::Core

namespace Tessel::Game::Popups {

class WaitingRoomPopup final : public Core::Popup {
public:
    static constexpr std::string_view CLASS_NAME = "WaitingRoomPopup";

    Core::Text* roomName = nullptr;
    std::function<void()> CancelRoomPressedDelegate;

    void SetRoomName(std::string_view name);
    // The cancel button: the delegate, then the pop-up closes.
    void CancelRoom();

    // A plain layout: a centred box saying that it waits for a player, the room's name and a
    // cancel button.
    static std::unique_ptr<Core::Node> Build(Core::Engine& engine);
    static void Register(Core::PopupRegistry& registry);
};

} // namespace Tessel::Game::Popups
