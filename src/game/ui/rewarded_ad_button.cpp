/*
 * Links a button press to a rewarded video, and the video's end to a credit of coins. Build wires
 * the press to ShowRewardedAd, and the outcome comes back through the listener callbacks while the
 * button is registered with the video service. Registration goes through Listen alone, which the
 * ready, live, dormant and destruction steps share. The coins are credited before the level map is
 * looked up, so the reward does not depend on the map being there.
 */
#include "game/ui/rewarded_ad_button.h"

#include "core/alert_popup.h"
#include "core/animated_button.h"
#include "core/base_scene.h"
#include "core/engine.h"
#include "core/log.h"
#include "core/popup_layout.h"
#include "core/popup_registry.h"
#include "core/scene_manager.h"
#include "game/common/game_services.h"
#include "game/common/puzzle_match_manager.h"
#include "game/ui/level_preview.h"
#include "game/ui/unsaved_change_notice.h"

namespace Tessel::Game::UI {

RewardedAdButton::~RewardedAdButton() {
    // The service outlives the button, so a registration left behind would have it calling a
    // destroyed listener.
    Listen(false);
}

void RewardedAdButton::Listen(bool listening) {
    // Repeated requests do nothing, so additions and removals stay paired: a button disabled and
    // then destroyed is removed once.
    if (listening == listening_) {
        return;
    }
    listening_ = listening;
    if (listening) {
        video_.AddListener(*this);
    } else {
        video_.RemoveListener(*this);
    }
}

void RewardedAdButton::OnReady() {
    if (!video_.IsInitialized()) {
        video_.Initialize(gameId, false);
    }
    Listen(true);
}

void RewardedAdButton::OnLive() {
    // Before the button is ready, registering is left to OnReady, which initializes the service
    // first if needed.
    if (IsReady()) {
        Listen(true);
    }
}

void RewardedAdButton::OnDormant() {
    Listen(false);
}

void RewardedAdButton::ShowRewardedAd() {
    if (video_.IsReady(PLACEMENT)) {
        video_.Show(PLACEMENT);
    }
}

void RewardedAdButton::OnRewardedVideoReady(std::string_view) {}

void RewardedAdButton::OnRewardedVideoError(std::string_view message) {
    services_.engine.GetLog().Error(message);
}

void RewardedAdButton::OnRewardedVideoStarted(std::string_view) {}

void RewardedAdButton::OnRewardedVideoFinished(std::string_view placement,
                                               Platform::ShowResult result) {
    Common::PuzzleMatchManager* manager = Common::PuzzleMatchManager::instance;
    // Nothing is credited for another placement, for a video not watched to its end, or without a
    // manager to hold the coins.
    if (placement != PLACEMENT || result != Platform::ShowResult::Finished || !manager) {
        return;
    }
    const int coins = manager->gameConfig.rewardedAdCoins;
    const Platform::StoreResult credited = manager->coinsSystem.BuyCoins(coins);
    Core::Node* mapObject = services_.scenes.FindObject(LEVEL_SCENE_OBJECT);
    Core::BaseScene* map = mapObject ? mapObject->Find<Core::BaseScene>() : nullptr;
    if (!map) {
        return;
    }
    // Any result other than Written brings up the notice about unsaved coins in place of the
    // reward alert.
    if (credited != Platform::StoreResult::Written) {
        ShowUnsavedChange(map, UNSAVED_COINS_TEXT);
        return;
    }
    std::string text(REWARD_TEXT);
    // With 50 coins the alert reads "You earned 50 coins!". REWARD_TEXT must keep its "{0}":
    // without it, find returns npos and replace throws std::out_of_range.
    text.replace(text.find("{0}"), 3, std::to_string(coins));
    map->OpenPopup<Core::AlertPopup>(Core::PopupPath<Core::AlertPopup>(),
                                     [&text](Core::AlertPopup& alert) {
                                         alert.SetTitle(REWARD_TITLE);
                                         alert.SetText(text);
                                     });
}

RewardedAdButton& RewardedAdButton::Build(Core::Node& parent, const Common::GameServices& services,
                                          Platform::RewardedVideo& video, Core::Vector2 centre) {
    Core::AnimatedButton& button =
        Core::PopupLayout::Button(parent, "RewardedAdButton", centre, {160.0f, 160.0f}, "");
    Core::PopupLayout::Picture(button.GetNode(), "Film", {}, {120.0f, 120.0f},
                               {"UI/RewardedVideo", 1.2f, 1.2f});
    RewardedAdButton& rewarded = button.GetNode().Attach<RewardedAdButton>(services, video);
    const Common::PuzzleMatchManager* manager = Common::PuzzleMatchManager::instance;
    // Without a manager the identifier stays empty.
    rewarded.gameId = manager ? manager->gameConfig.rewardedVideoGameId : std::string();
    button.onClick.AddListener([&rewarded] { rewarded.ShowRewardedAd(); });
    return rewarded;
}

} // namespace Tessel::Game::UI
