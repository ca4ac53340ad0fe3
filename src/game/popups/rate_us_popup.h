// The offer to rate the game, shown on the level map every fifteen levels until the player takes
// it: five stars to choose a rating, a main button that sends a low rating to the support address
// by mail and a high one to the store page, and a button for later.
#pragma once

#include "core/node.h"
#include "core/popup.h"
#include "core/sequence.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace Tessel::Core {
class Engine;
class Image;
class PopupRegistry;
class Text;
} // namespace Tessel::Core

namespace Tessel::Game::Common {
struct GameServices;
}

namespace Tessel::Game::Popups {

class RateUsPopup final : public Core::Popup {
public:
    static constexpr std::string_view CLASS_NAME = "RateUsPopup";
    static constexpr int RATING_THRESHOLD = 3;
    static constexpr int RATE_US_AFTER_ADDITIONAL_LEVELS = 15;
    static constexpr double CLOSE_DELAY = 0.01; // seconds from the main button to closing

    explicit RateUsPopup(const Common::GameServices& services) : services_(services) {}

    Core::Text* buttonText = nullptr;
    std::array<Core::Image*, 5> starImages{};
    Core::Sprite disabledStarSprite;
    Core::Sprite enabledStarSprite;
    int currentRating = 5; // 1 to 5

    // Tells onOpen, shows five stars and moves the next offer fifteen levels on.
    void OnReady() override;
    // Lights the first `rating` stars and words the main button for that rating.
    void SetRating(int rating);
    // Disarms the offer for good, opens the mail link or the store page for the rating, and
    // closes a moment later.
    void RateUsButtonPressed();
    // Closes; the offer stays armed.
    void LaterButtonPressed();

    // The mail link to the support address, and the store page of this application.
    std::string FeedbackMailLink() const;
    std::string StorePageLink() const;

    // A plain layout: a centred box with a title, five star buttons, the main button and a
    // later button.
    static std::unique_ptr<Core::Node> Build(Core::Engine& engine,
                                             const Common::GameServices& services);
    static void Register(Core::PopupRegistry& registry, const Common::GameServices& services);

private:
    Core::Sequence CloseSoon();

    const Common::GameServices& services_;
    bool answered_ = false;
};

} // namespace Tessel::Game::Popups
