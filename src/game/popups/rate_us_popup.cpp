/*
 * Asks for a star rating and sends the player to a mail link or a store page depending on it.
 * Build connects the stars and buttons, OnReady starts at five stars and stores the level of the
 * next offer, and SetRating keeps the chosen number that RateUsButtonPressed later reads. Pressing
 * the main button also stores that the offer was answered; a failed write is logged and does not
 * stop the flow.
 */
#include "game/popups/rate_us_popup.h"

#include "core/animated_button.h"
#include "core/engine.h"
#include "core/graphic.h"
#include "core/popup_layout.h"
#include "core/popup_registry.h"
#include "game/common/game_services.h"
#include "game/common/puzzle_match_manager.h"
#include "game/common/stored_keys.h"
#include "game/popups/level_popup_layout.h"
#include "platform/device.h"
#include "platform/key_value_store.h"

#include <cstddef>

namespace Tessel::Game::Popups {

// The next offer is scheduled as soon as this one shows, whatever the player then answers. A
// stored level of 25 gives 25 + 15 = 40; with no stored level it is 10 + 15 = 25.
void RateUsPopup::OnReady() {
    Popup::OnReady();
    SetRating(5);
    // Without a stored level the offer counts from level 10, where it is first made.
    const int level = services_.store.GetInt(Common::StoredKeys::NEXT_LEVEL, 10);
    // A level that cannot be stored offers the pop-up again at the next visit of the map; the
    // store has said why.
    if (services_.store.SetInt(Common::StoredKeys::NEXT_LEVEL_RATE_US,
                               level + RATE_US_AFTER_ADDITIONAL_LEVELS) !=
        Platform::StoreResult::Written) {
        services_.engine.GetLog().Warning("the next offer to rate the game could not be stored");
    }
}

void RateUsPopup::SetRating(int rating) {
    currentRating = rating;
    if (buttonText) {
        // Ratings 1 and 2 are below the threshold of 3 and ask for a comment; 3 to 5 lead to the
        // store. RateUsButtonPressed makes the same comparison, so the caption and the link agree.
        buttonText->SetText(rating < RATING_THRESHOLD ? "Comment" : "Rate Us");
    }
    for (std::size_t i = 0; i < starImages.size(); ++i) {
        if (starImages[i]) {
            // The index starts at 0, so a rating of 3 lights images 0, 1 and 2 and dims 3 and 4.
            starImages[i]->SetSprite(static_cast<int>(i) < rating ? enabledStarSprite
                                                                  : disabledStarSprite);
        }
    }
}

// Without a manager the address is empty and the link has no recipient, but it still carries the
// subject and body.
std::string RateUsPopup::FeedbackMailLink() const {
    const Common::PuzzleMatchManager* manager = Common::PuzzleMatchManager::instance;
    const std::string address = manager ? manager->gameConfig.supportEmailAddress : std::string();
    return "mailto:" + address + "?subject=Feedback&body=Feedback";
}

std::string RateUsPopup::StorePageLink() const {
    const Common::PuzzleMatchManager* manager = Common::PuzzleMatchManager::instance;
    const std::string configured =
        manager ? manager->gameConfig.applicationIdentifier : std::string();
    // The configured identifier wins; the device's own is used when the configuration has none or
    // there is no manager.
    return "market://details?id=" +
           (configured.empty() ? services_.device.GetApplicationIdentifier() : configured);
}

void RateUsPopup::RateUsButtonPressed() {
    // The links open once, however quickly the button is pressed again before the pop-up goes.
    if (answered_) {
        return;
    }
    answered_ = true;
    if (services_.store.SetInt(Common::StoredKeys::RATED_US, 1) != Platform::StoreResult::Written) {
        services_.engine.GetLog().Warning("the answer to the rating offer could not be stored");
    }
    services_.device.OpenUrl(currentRating < RATING_THRESHOLD ? FeedbackMailLink()
                                                              : StorePageLink());
    // Closing is left to a sequence, so this handler returns while the pop-up is still open;
    // answered_ covers that gap.
    StartSequence(CloseSoon());
}

Core::Sequence RateUsPopup::CloseSoon() {
    co_await Core::Wait(CLOSE_DELAY);
    Close();
}

void RateUsPopup::LaterButtonPressed() {
    Close();
}

std::unique_ptr<Core::Node> RateUsPopup::Build(Core::Engine& engine,
                                               const Common::GameServices& services) {
    std::unique_ptr<Core::Node> root =
        Core::PopupLayout::Box(engine, "RateUsPopup", {900.0f, 900.0f});
    RateUsPopup& popup = root->Attach<RateUsPopup>(services);
    popup.enabledStarSprite = {std::string(LevelPopupLayout::STAR_ENABLED_SPRITE), 1.4f, 1.4f};
    popup.disabledStarSprite = {std::string(LevelPopupLayout::STAR_DISABLED_SPRITE), 1.4f, 1.4f};
    Core::PopupLayout::Label(*root, "Title", {0.0f, 330.0f}, {800.0f, 120.0f}, 64.0f)
        .SetText("Do you like the game?");
    for (std::size_t i = 0; i < popup.starImages.size(); ++i) {
        const int rating = static_cast<int>(i) + 1;
        // Subtracting 2 centres the five stars: x runs -320, -160, 0, 160, 320.
        Core::AnimatedButton& star = Core::PopupLayout::Button(
            *root, "Star" + std::to_string(rating),
            {(static_cast<float>(i) - 2.0f) * 160.0f, 100.0f}, {140.0f, 140.0f}, "");
        popup.starImages[i] = star.GetNode().Find<Core::Image>();
        // The rating is captured by value, so each star keeps its own number after the loop moves
        // on.
        star.onClick.AddListener([&popup, rating] { popup.SetRating(rating); });
    }
    Core::AnimatedButton& rate =
        Core::PopupLayout::Button(*root, "RateUsButton", {0.0f, -120.0f}, {440.0f, 150.0f}, "");
    // The caption sits in the button's child named "Label". The button is built with an empty one
    // because SetRating writes the wording.
    popup.buttonText = rate.GetNode().FindChild("Label")->Find<Core::Text>();
    rate.onClick.AddListener([&popup] { popup.RateUsButtonPressed(); });
    Core::PopupLayout::Button(*root, "LaterButton", {0.0f, -310.0f}, {340.0f, 120.0f}, "Later")
        .onClick.AddListener([&popup] { popup.LaterButtonPressed(); });
    return root;
}

void RateUsPopup::Register(Core::PopupRegistry& registry, const Common::GameServices& services) {
    // The builder keeps a reference to the services, so they have to outlive its registration.
    registry.Register<RateUsPopup>(
        [&services](Core::Engine& engine) { return Build(engine, services); });
}

} // namespace Tessel::Game::Popups
