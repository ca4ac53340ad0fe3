// The pop-ups a level scene opens, registered in one call: the alert for a level or a room that
// failed, the goals, win and lose pop-ups, the out-of-moves offer, the pause and exit pop-ups, the
// bonus notice, the dropped-opponent wait, the booster shop and progress pop-ups, and the notice
// of a board being regenerated.
#pragma once

namespace Tessel::Core {
class PopupRegistry;
}

namespace Tessel::Game::Common {
struct GameServices;
}

namespace Tessel::Game::Popups {

// Registers each with its plain layout; the services must outlive the registry's use. The goal
// entries' pictures are looked up in the resource "sprites", read here: a missing or broken one
// throws Core::ResourceError.
void RegisterLevelPopups(Core::PopupRegistry& registry, const Common::GameServices& services);

} // namespace Tessel::Game::Popups
