/*
 * Builds the waiting pop-up and passes a press of its cancel button on to whoever set the
 * delegate, which does the actual leaving of the room.
 */
#include "game/popups/waiting_room_popup.h"

#include "core/animated_button.h"
#include "core/graphic.h"
#include "core/node.h"
#include "core/popup_layout.h"
#include "core/popup_registry.h"

namespace Tessel::Game::Popups {

void WaitingRoomPopup::SetRoomName(std::string_view name) {
    if (roomName) {
        roomName->SetText(name);
    }
}

void WaitingRoomPopup::CancelRoom() {
    // A further press while the pop-up is already closing must not run the delegate a second time.
    if (IsClosing()) {
        return;
    }
    // Calling an empty std::function throws, so without a delegate the press just closes the
    // pop-up.
    if (CancelRoomPressedDelegate) {
        CancelRoomPressedDelegate();
    }
    Close();
}

std::unique_ptr<Core::Node> WaitingRoomPopup::Build(Core::Engine& engine) {
    using namespace Core::PopupLayout;
    std::unique_ptr<Core::Node> root = Box(engine, std::string(CLASS_NAME), {900.0f, 760.0f});
    WaitingRoomPopup& popup = root->Attach<WaitingRoomPopup>();
    Label(*root, "Title", {0.0f, 260.0f}, {800.0f, 120.0f}, 60.0f)
        .SetText("Waiting for a player ...");
    Label(*root, "RoomCaption", {0.0f, 120.0f}, {800.0f, 80.0f}, 40.0f).SetText("Room");
    popup.roomName = &Label(*root, "RoomName", {0.0f, 10.0f}, {800.0f, 120.0f}, 72.0f);
    Button(*root, "CancelButton", {0.0f, -230.0f}, {420.0f, 140.0f}, "Cancel")
        .onClick.AddListener([&popup] { popup.CancelRoom(); });
    return root;
}

void WaitingRoomPopup::Register(Core::PopupRegistry& registry) {
    // Build needs nothing but the engine, so it serves as the factory itself, without a capturing
    // lambda.
    registry.Register<WaitingRoomPopup>(&WaitingRoomPopup::Build);
}

} // namespace Tessel::Game::Popups
