// The offer shown when a single-player level runs out of moves or of time: extra moves or
// seconds for coins, or giving up, which loses the level.
#pragma once

#include "core/popup.h"
#include "game/common/enums.h"

#include <memory>
#include <string_view>

namespace Tessel::Core {
class Engine;
class Node;
class ParticleSystem;
class PopupRegistry;
class Text;
} // namespace Tessel::Core

namespace Tessel::Game::Common {
struct GameServices;
}

namespace Tessel::Game::Popups {

class GameSceneControls;

class NoMovesOrTimePopup final : public Core::Popup {
public:
    static constexpr std::string_view CLASS_NAME = "NoMovesOrTimePopup";
    static constexpr std::string_view BUY_COINS_POPUP = "Popups/BuyCoinsPopup";

    explicit NoMovesOrTimePopup(const Common::GameServices& services) : services_(services) {}

    Core::Text* numCoinsText = nullptr;
    Core::Node* movesGroup = nullptr;
    Core::Node* timeGroup = nullptr;
    Core::Text* title1Text = nullptr;
    Core::Text* title2Text = nullptr;
    Core::Text* numExtraMovesText = nullptr;
    Core::Text* costText = nullptr;
    Core::ParticleSystem* coinParticles = nullptr;
    Core::Node* girl = nullptr;
    Core::Node* boy = nullptr;
    GameSceneControls* gameScene = nullptr; // the level scene; it outlives its pop-ups

    // Tells onOpen, shows the coin balance and hides the avatar the player did not choose.
    void OnReady() override;
    // Words the offer for the scene's level: extra moves for a level limited by moves, extra
    // seconds for one limited by time.
    void SetGameScene(GameSceneControls& scene);

    // Buys the continuation when the balance covers its price; otherwise sends the player to
    // the coin shop and comes back afterwards.
    void OnPlayButtonPressed();
    // Gives up: the level scene takes a life and shows the lose pop-up; the offer takes none.
    void OnExitButtonPressed();
    // Closes the offer and opens the coin shop; when the shop closes, the offer opens again for
    // the same scene.
    void OpenCoinsPopup();

    // A plain layout: a centred box with the balance, the two titles, the moves and time groups,
    // the price with its coin particles, the avatars, a play button and an exit button.
    static std::unique_ptr<Core::Node> Build(Core::Engine& engine,
                                             const Common::GameServices& services);
    static void Register(Core::PopupRegistry& registry, const Common::GameServices& services);

private:
    // The price of the continuation for the scene's level, in coins.
    int Price() const;

    const Common::GameServices& services_;
};

} // namespace Tessel::Game::Popups
