// Booster mode in the level scene: the booster bar's requests, the darkening overlay with the
// booster's prompt, and the two booster pop-ups the scene opens.
#include "core/animated_button.h"
#include "core/engine.h"
#include "core/graphic.h"
#include "core/popup_layout.h"
#include "core/popup_registry.h"
#include "core/rect_layout.h"
#include "game/common/boosters.h"
#include "game/popups/buy_boosters_popup.h"
#include "game/popups/progress_booster_popup.h"
#include "game/scenes/game_scene.h"
#include "game/ui/fade_group.h"

namespace Tessel::Game::Scenes {

using namespace Common;

namespace {

constexpr Core::Color OVERLAY_COLOR{0.0f, 0.0f, 0.0f, 0.6f};
constexpr Core::Color PROMPT_COLOR{1.0f, 1.0f, 1.0f, 1.0f};

UI::FadeGroup* FadeGroupOf(const Core::Graphic* graphic) {
    return graphic ? graphic->GetNode().Find<UI::FadeGroup>() : nullptr;
}

} // namespace

void GameScene::BuildBoosterOverlay(Core::Node& canvasObject) {
    Core::Node& panel = canvasObject.CreateChild("IngameBoosterPanel");
    panel.Attach<Core::RectLayout>().Stretch();
    panel.color = OVERLAY_COLOR;
    ingameBoosterPanel = &panel.Attach<Core::Image>();
    panel.Attach<UI::FadeGroup>();

    ingameBoosterText = &Core::PopupLayout::Label(canvasObject, "IngameBoosterText",
                                                  {0.0f, -640.0f}, {1000.0f, 120.0f}, 56.0f);
    ingameBoosterText->SetColor(PROMPT_COLOR);
    ingameBoosterText->GetNode().Attach<UI::FadeGroup>();

    // The way out of booster mode without using the booster, shown with the prompt.
    Core::AnimatedButton& cancel = Core::PopupLayout::Button(
        canvasObject, "IngameBoosterCancel", {0.0f, -770.0f}, {320.0f, 110.0f}, "Cancel");
    cancel.onClick.AddListener([this] {
        if (boosterMode) {
            DisableBoosterMode();
        }
    });
    boosterCancelButton = &cancel.GetNode();
    boosterCancelButton->SetLive(false);

    SetBoosterOverlayAlpha(0.0f);
    // The prompt never catches touches; the panel only while it is shown.
    SetBoosterOverlayBlocksTouches(false);
}

void GameScene::EnableBoosterMode(GameBoardBoosterButton& button) {
    if (!gameBoard || !gameBoard->IsBoardMine()) {
        OpenProgressBoosterPopup(button);
        return;
    }
    currentBoosterButton = &button;
    boosterMode = true;
    FadeInInGameBoosterOverlay();
    if (boosterCancelButton) {
        boosterCancelButton->SetLive(true);
    }
    gameBoard->OnBoosterModeEnabled();
    if (ingameBoosterText) {
        ingameBoosterText->SetText(BoosterUtils::GetBoosterTooltip(button.GetBoosterType()));
    }
}

void GameScene::DisableBoosterMode() {
    boosterMode = false;
    FadeOutInGameBoosterOverlay();
    if (boosterCancelButton) {
        boosterCancelButton->SetLive(false);
    }
    if (gameBoard) {
        gameBoard->OnBoosterModeDisabled();
    }
}

void GameScene::FadeInInGameBoosterOverlay() {
    // A fade still running from an earlier change would finish over this one.
    Core::Tweens& tweens = services_.engine.GetTweens();
    // Both fades write the same alpha, so a leftover of either kind has to go before the new one
    // starts at 0. Blocking is switched on in the completion callback, once alpha has reached 1.
    tweens.Kill(ingameBoosterBgTweenId);
    tweens.Kill(ingameBoosterFadeOutTween);
    ingameBoosterBgTweenId = tweens.Value(
        0.0f, 1.0f, BOOSTER_OVERLAY_FADE_IN_TIME,
        [this](float alpha) { SetBoosterOverlayAlpha(alpha); }, Core::Easing::Linear,
        [this] { SetBoosterOverlayBlocksTouches(true); }, this);
}

void GameScene::FadeOutInGameBoosterOverlay() {
    Core::Tweens& tweens = services_.engine.GetTweens();
    tweens.Kill(ingameBoosterBgTweenId);
    // From where the overlay stands: the board leaves booster mode a second time when its own
    // booster message comes back, and an overlay already gone must not flash up again.
    const UI::FadeGroup* panel = FadeGroupOf(ingameBoosterPanel);
    // Stopping a fade-in at alpha 0.4 gives a fade from 0.4 to 0, still over the full
    // BOOSTER_OVERLAY_FADE_OUT_TIME. Called again when the overlay is gone, it runs from 0 to 0
    // and shows nothing.
    const float from = panel ? panel->GetAlpha() : 1.0f;
    tweens.Kill(ingameBoosterFadeOutTween);
    // Touch blocking ends in the completion callback, so a panel that was blocking keeps doing so
    // while it fades.
    ingameBoosterFadeOutTween = tweens.Value(
        from, 0.0f, BOOSTER_OVERLAY_FADE_OUT_TIME,
        [this](float alpha) { SetBoosterOverlayAlpha(alpha); }, Core::Easing::Linear,
        [this] { SetBoosterOverlayBlocksTouches(false); }, this);
}

void GameScene::SetBoosterOverlayAlpha(float alpha) {
    for (UI::FadeGroup* group : {FadeGroupOf(ingameBoosterPanel), FadeGroupOf(ingameBoosterText)}) {
        if (group) {
            group->SetAlpha(alpha);
        }
    }
}

void GameScene::SetBoosterOverlayBlocksTouches(bool block) {
    if (UI::FadeGroup* panel = FadeGroupOf(ingameBoosterPanel)) {
        panel->SetBlocksTouches(block);
    }
}

void GameScene::OpenProgressBoosterPopup(GameBoardBoosterButton& button) {
    OpenPopup<Popups::ProgressBoosterPopup>(Core::PopupPath<Popups::ProgressBoosterPopup>(),
                                            [this, &button](Popups::ProgressBoosterPopup& popup) {
                                                popup.SetBooster(button);
                                                popup.SetGoals(level.goals);
                                                if (gameBoard) {
                                                    popup.UpdateGoals(
                                                        gameBoard->GetLocalGameState());
                                                }
                                            });
}

void GameScene::OpenBuyBoostersPopup(GameBoardBoosterButton& button) {
    OpenPopup<Popups::BuyBoostersPopup>(
        Core::PopupPath<Popups::BuyBoostersPopup>(),
        [&button](Popups::BuyBoostersPopup& popup) { popup.SetBooster(button); });
}

void GameScene::ConsumeAcornThief(GameBoardBoosterButton& button) {
    // The thief is taken when a swap would be: not while a dropped opponent is awaited.
    if (ReadsInput()) {
        gameBoard->ConsumeAcornThief(button);
    }
}

bool GameScene::CurrentlyAwarding() const {
    // No board counts as not awarding.
    return gameBoard && gameBoard->CurrentlyAwarding();
}

} // namespace Tessel::Game::Scenes
