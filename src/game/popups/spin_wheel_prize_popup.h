// The prize just won on the spin wheel: its picture and amount, and a button that closes it.
#pragma once

#include "core/node.h"
#include "core/popup.h"
#include "game/common/game_configuration.h"

#include <memory>
#include <string_view>
#include <vector>

namespace Tessel::Core {
class Engine;
class Image;
class PopupRegistry;
class Text;
} // namespace Tessel::Core

namespace Tessel::Game::Popups {

class SpinWheelPrizePopup final : public Core::Popup {
public:
    static constexpr std::string_view CLASS_NAME = "SpinWheelPrizePopup";

    std::vector<Core::Sprite> sprites; // one per prize type, indexed by its value
    Core::Image* image = nullptr;
    Core::Text* text = nullptr;

    // Shows the prize's picture and its amount as a plain number.
    void SetInfo(const Common::SpinWheelItem& item);
    void OnButtonPressed();

    // A plain layout: a centred box with a title, the prize and an "OK" button.
    static std::unique_ptr<Core::Node> Build(Core::Engine& engine);
    static void Register(Core::PopupRegistry& registry);
};

} // namespace Tessel::Game::Popups
