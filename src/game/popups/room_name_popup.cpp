/*
 * Supplies the shared layout and confirm step for pop-ups that ask for a room name. BuildLayout
 * lets the caller attach its own pop-up type and routes both the button and the field's submit to
 * the caller's confirm function, which can pass its delegate to ConfirmName.
 */
#include "game/popups/room_name_popup.h"

#include "core/animated_button.h"
#include "core/graphic.h"
#include "core/node.h"
#include "core/popup_layout.h"
#include "core/text_field.h"

namespace Tessel::Game::Popups {

void RoomNamePopup::OnReady() {
    Popup::OnReady();
    if (inputField) {
        inputField->Focus();
    }
}

void RoomNamePopup::OnCloseButtonPressed() {
    Close();
}

void RoomNamePopup::ConfirmName(const NameDelegate& delegate) {
    // The closing check keeps a second press or enter from handing the name over twice.
    if (!inputField || IsClosing()) {
        return;
    }
    const std::string name = inputField->GetText();
    if (name.empty()) {
        return;
    }
    if (delegate) {
        delegate(name);
    }
    Close();
}

std::unique_ptr<Core::Node>
RoomNamePopup::BuildLayout(Core::Engine& engine, const Texts& texts,
                           const std::function<RoomNamePopup&(Core::Node& root)>& attach,
                           const std::function<void(RoomNamePopup& popup)>& confirm) {
    using namespace Core::PopupLayout;
    std::unique_ptr<Core::Node> root = Box(engine, std::string(texts.className), {900.0f, 760.0f});
    // Attached before the controls, since the field is stored in the pop-up and the listeners
    // refer to it.
    RoomNamePopup& popup = attach(*root);
    Label(*root, "Title", {-40.0f, 265.0f}, {700.0f, 120.0f}, 52.0f).SetText(texts.title);
    Label(*root, "Hint", {0.0f, 140.0f}, {800.0f, 110.0f}, 40.0f).SetText(texts.hint);
    popup.inputField =
        &Field(*root, "InputField", {0.0f, -10.0f}, {760.0f, 120.0f}, 52.0f, "Room name");
    popup.inputField->characterLimit = ROOM_NAME_LIMIT;
    // The listener copies confirm, because the parameter is gone once BuildLayout returns. The
    // submitted text is ignored; ConfirmName reads the field itself.
    popup.inputField->onSubmit.AddListener(
        [&popup, confirm](const std::string&) { confirm(popup); });
    Button(*root, "ConfirmButton", {0.0f, -230.0f}, {420.0f, 140.0f}, texts.confirmLabel)
        .onClick.AddListener([&popup, confirm] { confirm(popup); });
    Button(*root, "CloseButton", {380.0f, 310.0f}, {110.0f, 110.0f}, "X")
        .onClick.AddListener([&popup] { popup.OnCloseButtonPressed(); });
    return root;
}

} // namespace Tessel::Game::Popups
