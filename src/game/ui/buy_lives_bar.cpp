/*
 * Shows the player's lives with the countdown to the next one, and opens the lives shop while some
 * are missing. OnReady draws the stored count and then subscribes with two callbacks, one for the
 * countdown's progress and one for its end. Both, like the first drawing, go through ShowLives,
 * which sets the number and picks the pictures. A press reads the stored count again and doesn't
 * rely on what is shown.
 */
#include "game/ui/buy_lives_bar.h"

#include "core/animated_button.h"
#include "core/base_scene.h"
#include "core/graphic.h"
#include "core/number_text.h"
#include "core/popup.h"
#include "core/popup_layout.h"
#include "game/common/game_services.h"
#include "game/common/puzzle_match_manager.h"
#include "game/common/stored_keys.h"
#include "platform/key_value_store.h"

#include <string>

namespace Tessel::Game::UI {

BuyLivesBar::~BuyLivesBar() {
    if (Common::PuzzleMatchManager* manager = Common::PuzzleMatchManager::instance) {
        // One subscription covers both callbacks, which capture the bar and must not run after it
        // is gone.
        manager->livesSystem.Unsubscribe(subscription_);
    }
}

int BuyLivesBar::MaxLives() const {
    const Common::PuzzleMatchManager* manager = Common::PuzzleMatchManager::instance;
    // Without a manager the maximum is 0; no count from 0 up is below that, so OnBuyButtonPressed
    // then opens nothing.
    return manager ? manager->gameConfig.maxLives : 0;
}

void BuyLivesBar::OnReady() {
    const int lives = services_.store.GetInt(Common::StoredKeys::NUM_LIVES);
    ShowLives(lives, lives != MaxLives());
    if (Common::PuzzleMatchManager* manager = Common::PuzzleMatchManager::instance) {
        subscription_ = manager->livesSystem.Subscribe(
            [this](std::chrono::seconds remaining, int count) {
                OnLivesCountdownUpdated(remaining, count);
            },
            [this](int count) { OnLivesCountdownFinished(count); });
    }
}

void BuyLivesBar::OnBuyButtonPressed() {
    // The disabled picture doesn't block presses, so the limit is tested here: with a maximum of
    // 5, a count of 4 opens the pop-up and a count of 5 does not.
    if (baseScene && services_.store.GetInt(Common::StoredKeys::NUM_LIVES) < MaxLives()) {
        baseScene->OpenPopup<Core::Popup>(BUY_LIVES_POPUP);
    }
}

void BuyLivesBar::OnLivesCountdownUpdated(std::chrono::seconds timeSpan, int lives) {
    if (timeToNextLifeText) {
        timeToNextLifeText->SetText(Core::MinutesAndSeconds(static_cast<int>(timeSpan.count())));
    }
    ShowLives(lives, lives != MaxLives());
}

void BuyLivesBar::OnLivesCountdownFinished(int lives) {
    if (timeToNextLifeText) {
        timeToNextLifeText->SetText(FULL_TEXT);
    }
    // The end of the countdown stands for full lives, so the button is drawn disabled without
    // comparing the count with the maximum.
    ShowLives(lives, false);
}

void BuyLivesBar::ShowLives(int lives, bool buttonEnabled) {
    if (numLivesText) {
        numLivesText->SetText(std::to_string(lives));
    }
    if (lifeImage) {
        lifeImage->SetSprite(lives == 0 ? disabledLifeSprite : enabledLifeSprite);
    }
    if (buttonImage) {
        buttonImage->SetSprite(buttonEnabled ? enabledButtonSprite : disabledButtonSprite);
    }
}

BuyLivesBar& BuyLivesBar::Build(Core::Node& parent, const Common::GameServices& services,
                                Core::BaseScene& scene, Core::Vector2 centre) {
    Core::Node& root = Core::PopupLayout::Element(parent, "BuyLivesBar", centre, {420.0f, 110.0f});
    root.Attach<Core::Image>().raycastTarget = false;
    BuyLivesBar& bar = root.Attach<BuyLivesBar>(services);
    bar.baseScene = &scene;
    // The sprites are set first, because the life picture below starts out with enabledLifeSprite.
    bar.enabledLifeSprite = {"UI/Life", 0.9f, 0.9f};
    bar.disabledLifeSprite = {"UI/LifeDisabled", 0.9f, 0.9f};
    bar.enabledButtonSprite = {"UI/PlusButton", 0.9f, 0.9f};
    bar.disabledButtonSprite = {"UI/PlusButtonDisabled", 0.9f, 0.9f};
    bar.lifeImage = &Core::PopupLayout::Picture(root, "Life", {-160.0f, 0.0f}, {90.0f, 90.0f},
                                                bar.enabledLifeSprite);
    // The count is a child of the life picture, so it stays centred on it wherever the picture
    // stands.
    bar.numLivesText = &Core::PopupLayout::Label(bar.lifeImage->GetNode(), "NumLivesText", {},
                                                 {90.0f, 90.0f}, 44.0f);
    bar.timeToNextLifeText = &Core::PopupLayout::Label(root, "TimeToNextLifeText", {0.0f, 0.0f},
                                                       {220.0f, 100.0f}, 48.0f);
    Core::AnimatedButton& button =
        Core::PopupLayout::Button(root, "BuyButton", {165.0f, 0.0f}, {90.0f, 90.0f}, "");
    // Kept so that ShowLives can switch the button between its enabled and disabled pictures;
    // OnReady makes the first choice.
    bar.buttonImage = button.GetNode().Find<Core::Image>();
    button.onClick.AddListener([&bar] { bar.OnBuyButtonPressed(); });
    return bar;
}

} // namespace Tessel::Game::UI
