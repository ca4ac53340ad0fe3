// The pop-up shown while a duel waits for an opponent whose connection dropped: the seconds left
// of the wait, and a way to give up on the opponent, which loses the level.
#pragma once

#include "core/popup.h"

#include <memory>
#include <string_view>

namespace Tessel::Core {
class Engine;
class Node;
class PopupRegistry;
class Text;
} // namespace Tessel::Core

namespace Tessel::Game::Common {
struct GameServices;
}

namespace Tessel::Game::Popups {

class GameSceneControls;

class DisconnectedPopup final : public Core::Popup {
public:
    static constexpr std::string_view CLASS_NAME = "DisconnectedPopup";

    explicit DisconnectedPopup(const Common::GameServices& services) : services_(services) {}

    Core::Text* TimeText = nullptr; // the seconds left of the wait
    Core::Node* girl = nullptr;
    Core::Node* boy = nullptr;
    GameSceneControls* gameScene = nullptr; // the level scene; it outlives its pop-ups

    // Tells onOpen and hides the avatar the player did not choose.
    void OnReady() override;
    void SetGameScene(GameSceneControls& scene) { gameScene = &scene; }
    // The scene counts the wait down and writes each second here.
    void SetTimeLeft(std::string_view timeLeftText);
    // Closes the pop-up and gives up on the opponent: the level scene ends the level as lost,
    // once, and stops the wait.
    void OnExitButtonPressed();

    // A plain layout: a centred box with a message, the seconds left, the avatars and an exit
    // button.
    static std::unique_ptr<Core::Node> Build(Core::Engine& engine,
                                             const Common::GameServices& services);
    static void Register(Core::PopupRegistry& registry, const Common::GameServices& services);

private:
    const Common::GameServices& services_;
};

} // namespace Tessel::Game::Popups
