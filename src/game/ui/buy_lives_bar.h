// The lives bar at the top of the meta screens: the lives, the time to the next one or "Full",
// and a button that opens the lives shop while a life is missing.
#pragma once

#include "core/behaviour.h"
#include "core/node.h"
#include "core/rect_layout.h"
#include "game/common/lives_system.h"

#include <chrono>
#include <memory>
#include <string_view>

namespace Tessel::Core {
class BaseScene;
class Image;
class Text;
} // namespace Tessel::Core

namespace Tessel::Game::Common {
struct GameServices;
}

namespace Tessel::Game::UI {

class BuyLivesBar final : public Core::Behaviour {
public:
    static constexpr std::string_view BUY_LIVES_POPUP = "Popups/BuyLivesPopup";
    static constexpr std::string_view FULL_TEXT = "Full";

    // The services outlive the bar.
    explicit BuyLivesBar(const Common::GameServices& services) : services_(services) {}
    // Unsubscribes from the lives.
    ~BuyLivesBar() override;

    std::unique_ptr<Attachment> Clone() const override { return nullptr; }

    Core::BaseScene* baseScene = nullptr; // the scene the bar lives in
    Core::Sprite enabledLifeSprite;
    Core::Sprite disabledLifeSprite;
    Core::Image* lifeImage = nullptr;
    Core::Text* numLivesText = nullptr;
    Core::Text* timeToNextLifeText = nullptr;
    Core::Image* buttonImage = nullptr;
    Core::Sprite enabledButtonSprite;
    Core::Sprite disabledButtonSprite;

    // Shows the stored lives and follows the refill countdown, which answers at once.
    void OnReady() override;
    // Opens the lives shop while lives are below the maximum.
    void OnBuyButtonPressed();
    // The timer shows the minutes and seconds of `timeSpan` ("02:03"; hours are left out).
    void OnLivesCountdownUpdated(std::chrono::seconds timeSpan, int lives);
    // The timer shows "Full".
    void OnLivesCountdownFinished(int lives);

    // A plain layout under `parent`, centred at `centre`: a heart with the lives, the timer and a
    // "+" button.
    static BuyLivesBar& Build(Core::Node& parent, const Common::GameServices& services,
                              Core::BaseScene& scene, Core::Vector2 centre);

private:
    void ShowLives(int lives, bool buttonEnabled);
    int MaxLives() const;

    const Common::GameServices& services_;
    Common::LivesSubscription subscription_;
};

} // namespace Tessel::Game::UI
