// The pop-up of a lost level: the end-of-level pop-up with a retry button, which a duel hides,
// and the sound of rain while it is shown.
#pragma once

#include "game/popups/end_game_popup.h"

#include <memory>
#include <string_view>

namespace Tessel::Core {
class Engine;
class PopupRegistry;
} // namespace Tessel::Core

namespace Tessel::Game::Popups {

class LosePopup final : public EndGamePopup {
public:
    static constexpr std::string_view CLASS_NAME = "LosePopup";
    static constexpr std::string_view RAIN_SOUND = "Rain";

    using EndGamePopup::EndGamePopup;

    Core::Node* retryButton = nullptr;

    // The shared start, and the rain begins, looped, through the pop-up's PlaySound.
    void OnReady() override;
    // The rain stops when the pop-up is destroyed.
    void OnDormant() override;

    void SetRetryButtonActivate(bool active);

    // A plain layout: the shared end-of-level parts, the replay button being the retry button,
    // and a PlaySound for the rain.
    static std::unique_ptr<Core::Node> Build(Core::Engine& engine,
                                             const Common::GameServices& services);
    static void Register(Core::PopupRegistry& registry, const Common::GameServices& services);
};

} // namespace Tessel::Game::Popups
