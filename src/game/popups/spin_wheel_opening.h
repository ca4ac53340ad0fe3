// Opens the spin wheel over a scene with the configured prizes and price, as the spin-wheel
// buttons of the level map and of the duel lobby do.
#pragma once

namespace Tessel::Core {
class BaseScene;
}

namespace Tessel::Game::Popups {

// Nothing opens before the player-data manager, which holds the configuration, exists.
void OpenConfiguredSpinWheel(Core::BaseScene& scene);

} // namespace Tessel::Game::Popups
