// What the two secret-room pop-ups share: a field for the room's name, and a confirm that hands a
// name that is not empty to the pop-up's delegate and closes the pop-up; an empty name is
// ignored and the pop-up stays open. The enter key confirms as the button does.
#pragma once

#include "core/popup.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Tessel::Core {
class Engine;
class Node;
class TextField;
} // namespace Tessel::Core

namespace Tessel::Game::Popups {

class RoomNamePopup : public Core::Popup {
public:
    static constexpr int ROOM_NAME_LIMIT = 20; // characters of a room's name

    // Called with the name the player typed.
    using NameDelegate = std::function<void(const std::string& name)>;

    Core::TextField* inputField = nullptr;

    // The field takes the keyboard at once, so the player can type without touching it first.
    void OnReady() override;
    void OnCloseButtonPressed();

protected:
    // With a name typed: hands it to `delegate` (if set), then closes.
    void ConfirmName(const NameDelegate& delegate);

    // A plain layout: a centred box with the title, a line saying what to type, the name field,
    // the confirm button and a close button; `confirm` is what the button and the enter key do.
    struct Texts {
        std::string_view className;
        std::string_view title;
        std::string_view hint;
        std::string_view confirmLabel;
    };
    static std::unique_ptr<Core::Node>
    BuildLayout(Core::Engine& engine, const Texts& texts,
                const std::function<RoomNamePopup&(Core::Node& root)>& attach,
                const std::function<void(RoomNamePopup& popup)>& confirm);
};

} // namespace Tessel::Game::Popups
