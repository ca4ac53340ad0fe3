/*
 * Gathers the registrations of the level's pop-ups in one place, so that a level scene needs a
 * single call before it opens them by path. Each pop-up brings its own builder and is given only
 * what that builder needs: the registry alone, the sprite catalogue or all the services.
 */
#include "game/popups/level_popups.h"

#include "core/alert_popup.h"
#include "core/sprite_catalogue.h"
#include "game/common/game_services.h"
#include "game/popups/buy_boosters_popup.h"
#include "game/popups/disconnected_popup.h"
#include "game/popups/exit_game_popup.h"
#include "game/popups/in_game_settings_popup.h"
#include "game/popups/level_goals_popup.h"
#include "game/popups/lose_popup.h"
#include "game/popups/no_moves_or_time_popup.h"
#include "game/popups/progress_booster_popup.h"
#include "game/popups/regen_level_popup.h"
#include "game/popups/special_candies_award_popup.h"
#include "game/popups/win_popup.h"

#include <memory>

namespace Tessel::Game::Popups {

void RegisterLevelPopups(Core::PopupRegistry& registry, const Common::GameServices& services) {
    // A level shows its notices (a change not saved, a level that did not load) with it too.
    Core::AlertPopup::Register(registry);
    // The goals pop-up takes the catalogue alone and refers to it again at each build, so the
    // catalogue must stay where it is.
    LevelGoalsPopup::Register(registry, services.sprites);
    WinPopup::Register(registry, services);
    LosePopup::Register(registry, services);
    NoMovesOrTimePopup::Register(registry, services);
    InGameSettingsPopup::Register(registry, services);
    ExitGamePopup::Register(registry, services);
    SpecialCandiesAwardPopup::Register(registry);
    DisconnectedPopup::Register(registry, services);
    BuyBoostersPopup::Register(registry, services);
    ProgressBoosterPopup::Register(registry, services);
    RegenLevelPopup::Register(registry);
}

} // namespace Tessel::Game::Popups
