/*
 * Offers more moves or time for coins when a level runs out of them. SetGameScene ties the offer
 * to the level and fills in its texts and price; until then the play button does nothing. From
 * there a tap leads one of three ways: paying closes the offer and continues the level, too few
 * coins lead through the coin shop to a fresh offer, and the exit leads to the lose pop-up. Each
 * way copies what it still needs into locals before Close, because closing may destroy this
 * object.
 */
#include "game/popups/no_moves_or_time_popup.h"

#include "core/animated_button.h"
#include "core/base_scene.h"
#include "core/engine.h"
#include "core/graphic.h"
#include "core/node.h"
#include "core/play_sound.h"
#include "core/popup_layout.h"
#include "core/popup_registry.h"
#include "game/common/game_services.h"
#include "game/common/level.h"
#include "game/common/puzzle_match_manager.h"
#include "game/common/stored_keys.h"
#include "game/popups/chosen_avatar.h"
#include "game/popups/game_scene_controls.h"
#include "game/popups/grouped_number.h"
#include "game/popups/level_popup_layout.h"
#include "game/ui/unsaved_change_notice.h"
#include "platform/key_value_store.h"

#include <string>

namespace Tessel::Game::Popups {
namespace {

// "{0}" of `pattern` replaced by `value`.
std::string WithNumber(std::string_view pattern, int value) {
    std::string text(pattern);
    // The pattern must contain "{0}", or replace throws std::out_of_range. Only the first one is
    // replaced: "+{0}" with 5 gives "+5".
    text.replace(text.find("{0}"), 3, std::to_string(value));
    return text;
}

} // namespace

void NoMovesOrTimePopup::OnReady() {
    Popup::OnReady();
    if (numCoinsText) {
        // The balance is read once, here; the label does not follow later changes to the store.
        numCoinsText->SetText(GroupedNumber(services_.store.GetInt(Common::StoredKeys::NUM_COINS)));
    }
    ShowChosenAvatar(services_.store, girl, boy);
}

void NoMovesOrTimePopup::SetGameScene(GameSceneControls& scene) {
    // Kept even when there is no manager, so that the exit button can still reach the lose pop-up.
    gameScene = &scene;
    const Common::PuzzleMatchManager* manager = Common::PuzzleMatchManager::instance;
    if (!manager) {
        return;
    }
    const Common::GameConfiguration& config = manager->gameConfig;
    // A limit other than Moves is treated as time, here and in Price, so the cost shown and the
    // cost charged agree.
    const bool moves = scene.PlayedLevel().limitType == Common::LimitType::Moves;
    // Both groups lie in the same place, so the one that does not fit the limit is hidden.
    Core::Node* hidden = moves ? timeGroup : movesGroup;
    if (hidden) {
        hidden->SetLive(false);
    }
    if (title1Text) {
        title1Text->SetText(moves ? "Out of moves!" : "Out of time!");
    }
    if (title2Text) {
        title2Text->SetText(
            moves ? WithNumber("Add +{0} extra moves to continue.", config.numExtraMoves)
                  : WithNumber("Add +{0} extra seconds to continue.", config.numExtraTime));
    }
    if (costText) {
        costText->SetText(std::to_string(moves ? config.extraMovesCost : config.extraTimeCost));
    }
    if (moves && numExtraMovesText) {
        numExtraMovesText->SetText(WithNumber("+{0}", config.numExtraMoves));
    }
}

// Needs both the manager and gameScene to be set; OnPlayButtonPressed checks them before it calls
// this.
int NoMovesOrTimePopup::Price() const {
    const Common::GameConfiguration& config = Common::PuzzleMatchManager::instance->gameConfig;
    return gameScene->PlayedLevel().limitType == Common::LimitType::Moves ? config.extraMovesCost
                                                                          : config.extraTimeCost;
}

void NoMovesOrTimePopup::OnPlayButtonPressed() {
    Common::PuzzleMatchManager* manager = Common::PuzzleMatchManager::instance;
    if (!gameScene || !manager) {
        return;
    }
    const Core::PlaySound* sound = GetNode().Find<Core::PlaySound>();
    const int price = Price();
    // A balance equal to the price is enough: with a price of 100, 100 coins go on to the payment
    // and 99 lead to the coin shop.
    if (services_.store.GetInt(Common::StoredKeys::NUM_COINS) < price) {
        if (sound) {
            sound->Play("Button");
        }
        OpenCoinsPopup();
        return;
    }
    // Without the coins stored as paid there is no continuation: the offer stays open.
    if (manager->coinsSystem.SpendCoins(price) != Platform::StoreResult::Written) {
        UI::ShowUnsavedChange(parentScene, UI::UNSAVED_PURCHASE_TEXT);
        return;
    }
    if (coinParticles) {
        coinParticles->Play();
    }
    if (sound) {
        sound->Play("CoinsPopButton");
    }
    // The member cannot be read once Close has run, so the scene is copied first; the level
    // continues only after the offer has been closed.
    GameSceneControls* levelScene = gameScene;
    Close();
    levelScene->Continue();
}

void NoMovesOrTimePopup::OnExitButtonPressed() {
    GameSceneControls* levelScene = gameScene;
    Close();
    // Without a level scene the exit just closes the offer.
    if (levelScene) {
        levelScene->OpenLosePopup();
    }
}

void NoMovesOrTimePopup::OpenCoinsPopup() {
    // The scene, the level and the log are all fetched before Close, as none of them can be
    // reached through this object afterwards.
    Core::BaseScene* scene = parentScene;
    GameSceneControls* levelScene = gameScene;
    Core::Log& log = GetNode().GetEngine().GetLog();
    Close();
    if (!scene) {
        return;
    }
    Core::Popup* coinShop = scene->OpenPopup<Core::Popup>(BUY_COINS_POPUP);
    if (!coinShop) {
        log.Warning("No coin shop to open: the out-of-moves offer is not shown again");
        return;
    }
    // The coin shop is the scene's, so the scene is there when the shop closes.
    coinShop->onClose.AddListener([scene, levelScene] {
        // This runs long after the first offer has closed, so it captures the two scene pointers
        // and not the pop-up. The new offer reads the balance again in its OnReady and so shows
        // coins bought meanwhile; if they are still too few, its play button leads to the shop
        // again.
        scene->OpenPopup<NoMovesOrTimePopup>(Core::PopupPath<NoMovesOrTimePopup>(),
                                             [levelScene](NoMovesOrTimePopup& offer) {
                                                 if (levelScene) {
                                                     offer.SetGameScene(*levelScene);
                                                 }
                                             });
    });
}

std::unique_ptr<Core::Node> NoMovesOrTimePopup::Build(Core::Engine& engine,
                                                      const Common::GameServices& services) {
    std::unique_ptr<Core::Node> root =
        Core::PopupLayout::Box(engine, "NoMovesOrTimePopup", {900.0f, 1300.0f});
    NoMovesOrTimePopup& popup = root->Attach<NoMovesOrTimePopup>(services);
    root->Attach<Core::PlaySound>();

    Core::Node& balance =
        LevelPopupLayout::Group(*root, "CoinBalance", {0.0f, 560.0f}, {400.0f, 100.0f});
    LevelPopupLayout::Picture(balance, "Coin", {-150.0f, 0.0f}, {90.0f, 90.0f},
                              LevelPopupLayout::COIN_SPRITE);
    popup.numCoinsText =
        &Core::PopupLayout::Label(balance, "NumCoinsText", {50.0f, 0.0f}, {300.0f, 100.0f}, 56.0f);

    popup.title1Text =
        &Core::PopupLayout::Label(*root, "Title1Text", {0.0f, 420.0f}, {800.0f, 120.0f}, 72.0f);
    popup.title2Text =
        &Core::PopupLayout::Label(*root, "Title2Text", {0.0f, 290.0f}, {800.0f, 120.0f}, 44.0f);

    popup.movesGroup =
        &LevelPopupLayout::Group(*root, "MovesGroup", {0.0f, 80.0f}, {400.0f, 240.0f});
    popup.numExtraMovesText = &Core::PopupLayout::Label(*popup.movesGroup, "NumExtraMovesText", {},
                                                        {400.0f, 240.0f}, 120.0f);
    // Shares the moves group's place; SetGameScene leaves one of the two visible.
    popup.timeGroup = &LevelPopupLayout::Group(*root, "TimeGroup", {0.0f, 80.0f}, {400.0f, 240.0f});
    LevelPopupLayout::Picture(*popup.timeGroup, "Clock", {}, {220.0f, 220.0f}, "UI/Clock");

    const LevelPopupLayout::Avatars avatars =
        LevelPopupLayout::AvatarPictures(*root, {-260.0f, -260.0f});
    popup.girl = avatars.girl;
    popup.boy = avatars.boy;

    // The button has no caption of its own, because the coin and the cost in the price group stand
    // on it.
    Core::AnimatedButton& playButton =
        Core::PopupLayout::Button(*root, "PlayButton", {160.0f, -260.0f}, {420.0f, 160.0f}, "");
    Core::Node& price =
        LevelPopupLayout::Group(playButton.GetNode(), "Price", {}, {420.0f, 160.0f});
    LevelPopupLayout::Picture(price, "Coin", {-120.0f, 0.0f}, {90.0f, 90.0f},
                              LevelPopupLayout::COIN_SPRITE);
    popup.costText =
        &Core::PopupLayout::Label(price, "CostText", {60.0f, 0.0f}, {260.0f, 120.0f}, 64.0f);
    popup.coinParticles = &LevelPopupLayout::Particles(price, "CoinParticles", {-120.0f, 0.0f});
    // The listener refers to the pop-up directly; the button belongs to the same node tree as the
    // pop-up.
    playButton.onClick.AddListener([&popup] { popup.OnPlayButtonPressed(); });

    Core::AnimatedButton& exitButton =
        Core::PopupLayout::Button(*root, "ExitButton", {380.0f, 580.0f}, {110.0f, 110.0f}, "X");
    exitButton.onClick.AddListener([&popup] { popup.OnExitButtonPressed(); });
    return root;
}

void NoMovesOrTimePopup::Register(Core::PopupRegistry& registry,
                                  const Common::GameServices& services) {
    // The services are held by reference, both by this builder and by each pop-up it makes, so
    // they must outlive both.
    registry.Register<NoMovesOrTimePopup>(
        [&services](Core::Engine& engine) { return Build(engine, services); });
}

} // namespace Tessel::Game::Popups
