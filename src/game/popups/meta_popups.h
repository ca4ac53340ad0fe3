// The pop-ups of the screens around the levels, registered in one call: the alert, the daily
// bonus, the start pop-up of a level, the rate-us offer, the settings, the coin and lives shops,
// the spin wheel with its prize, and the duel lobby's secret-room, waiting and start pop-ups.
#pragma once

namespace Tessel::Core {
class PopupRegistry;
}

namespace Tessel::Game::Common {
struct GameServices;
}

namespace Tessel::Game::UI {
struct ShopServices;
}

namespace Tessel::Game::Popups {

// Registers each with its plain layout; the services must outlive the registry's use.
void RegisterMetaPopups(Core::PopupRegistry& registry, const Common::GameServices& services,
                        const UI::ShopServices& shop);

} // namespace Tessel::Game::Popups
