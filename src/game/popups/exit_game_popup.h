// The confirmation of leaving a level: leaving costs a life and goes back to the level map (the
// duel lobby after a duel); resuming goes on with the level.
#pragma once

#include "core/popup.h"

#include <memory>
#include <string_view>

namespace Tessel::Core {
class Engine;
class Node;
class PopupRegistry;
} // namespace Tessel::Core

namespace Tessel::Game::Common {
struct GameServices;
}

namespace Tessel::Game::Popups {

class ExitGamePopup final : public Core::Popup {
public:
    static constexpr std::string_view CLASS_NAME = "ExitGamePopup";

    explicit ExitGamePopup(const Common::GameServices& services) : services_(services) {}

    // Reports that the player quit the last selected level, takes a life and leaves through the
    // pop-up's scene transition; once only.
    void OnExitButtonPressed();
    // Both close the pop-up; the level goes on.
    void OnResumeButtonPressed();
    void OnCloseButtonPressed();

    // A plain layout: a centred box with the question, an exit button, a resume button, a
    // close button and the scene transition to the level map.
    static std::unique_ptr<Core::Node> Build(Core::Engine& engine,
                                             const Common::GameServices& services);
    static void Register(Core::PopupRegistry& registry, const Common::GameServices& services);

private:
    const Common::GameServices& services_;
    bool leaving_ = false;
};

} // namespace Tessel::Game::Popups
