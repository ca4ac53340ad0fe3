// The lives shop: the lives as hearts, the time to the next one or "Full", and a refill of every
// life for coins. With too few coins it sends the player to the coin shop and opens again when
// that closes.
#pragma once

#include "core/node.h"
#include "core/popup.h"
#include "game/common/lives_system.h"

#include <array>
#include <chrono>
#include <memory>
#include <string_view>

namespace Tessel::Core {
class AnimatedButton;
class Engine;
class Image;
class ParticleSystem;
class PopupRegistry;
class Text;
} // namespace Tessel::Core

namespace Tessel::Game::Common {
struct GameServices;
}

namespace Tessel::Game::Popups {

class BuyLivesPopup final : public Core::Popup {
public:
    static constexpr std::string_view CLASS_NAME = "BuyLivesPopup";
    static constexpr std::string_view FULL_TEXT = "Full";

    // The services outlive the pop-up.
    explicit BuyLivesPopup(const Common::GameServices& services) : services_(services) {}
    // Unsubscribes from the lives.
    ~BuyLivesPopup() override;

    Core::Sprite lifeSprite;
    std::array<Core::Image*, 5> lifeImages{};
    Core::Text* refillCostText = nullptr;
    Core::Text* timeToNextLifeText = nullptr;
    Core::ParticleSystem* lifeParticles = nullptr;
    Core::AnimatedButton* refillButton = nullptr;
    Core::Image* refillButtonImage = nullptr;
    Core::Sprite refillButtonDisabledSprite;

    // Tells onOpen, follows the lives, disables the refill when they are full and shows the
    // hearts and the refill's price.
    void OnReady() override;
    // Refills every life for livesRefillCost coins when the balance covers it; otherwise closes,
    // opens the coin shop and opens again once the coin shop closes.
    void OnRefillButtonPressed();
    void OnCloseButtonPressed();
    void OnLivesCountdownUpdated(std::chrono::seconds timeSpan, int lives);
    void OnLivesCountdownFinished(int lives);
    // The first min(lives, 5) hearts show a life; all the lives there can be disable the refill.
    void UpdateLifeSprites(int lives);
    void DisableRefillButton();

    // A plain layout: a centred box with five hearts, the timer, the refill button with its
    // price and particles, and a close button.
    static std::unique_ptr<Core::Node> Build(Core::Engine& engine,
                                             const Common::GameServices& services);
    static void Register(Core::PopupRegistry& registry, const Common::GameServices& services);

private:
    const Common::GameServices& services_;
    Common::LivesSubscription subscription_;
};

} // namespace Tessel::Game::Popups
