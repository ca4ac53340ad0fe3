/*
 * Gathers the registrations for the screens outside the levels, so that one call makes their
 * pop-ups available. It hands each one the registry and, where needed, the services; nothing is
 * opened here.
 */
#include "game/popups/meta_popups.h"

#include "core/alert_popup.h"
#include "game/common/game_services.h"
#include "game/popups/buy_coins_popup.h"
#include "game/popups/buy_lives_popup.h"
#include "game/popups/create_secret_room_popup.h"
#include "game/popups/daily_bonus_popup.h"
#include "game/popups/join_secret_room_popup.h"
#include "game/popups/rate_us_popup.h"
#include "game/popups/settings_popup.h"
#include "game/popups/spin_wheel_popup.h"
#include "game/popups/spin_wheel_prize_popup.h"
#include "game/popups/start_game_popup.h"
#include "game/popups/start_multiplayer_game_popup.h"
#include "game/popups/waiting_room_popup.h"
#include "game/ui/shop_services.h"

namespace Tessel::Game::Popups {

void RegisterMetaPopups(Core::PopupRegistry& registry, const Common::GameServices& services,
                        const UI::ShopServices& shop) {
    // RegisterLevelPopups registers the alert as well, so either call alone is enough to show one.
    Core::AlertPopup::Register(registry);
    DailyBonusPopup::Register(registry);
    StartGamePopup::Register(registry, services);
    RateUsPopup::Register(registry, services);
    SettingsPopup::Register(registry, services);
    // The coin shop is the only pop-up here that needs something from the shop services, namely
    // the purchases; the lives shop makes do with the common services.
    BuyCoinsPopup::Register(registry, services, shop.purchases);
    BuyLivesPopup::Register(registry, services);
    SpinWheelPopup::Register(registry, services);
    SpinWheelPrizePopup::Register(registry);
    CreateSecretRoomPopup::Register(registry);
    JoinSecretRoomPopup::Register(registry);
    WaitingRoomPopup::Register(registry);
    StartMultiplayerGamePopup::Register(registry, services);
}

} // namespace Tessel::Game::Popups
