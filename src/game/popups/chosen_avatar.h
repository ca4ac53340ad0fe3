// Several level pop-ups show the player's avatar: of their two pictures, the one the player did
// not choose is hidden.
#pragma once

namespace Tessel::Core {
class Node;
}

namespace Tessel::Platform {
class KeyValueStore;
}

namespace Tessel::Game::Popups {

// Hides `boy` when "avatar_selected" is 0 and `girl` otherwise; a missing picture is skipped.
void ShowChosenAvatar(const Platform::KeyValueStore& store, Core::Node* girl, Core::Node* boy);

} // namespace Tessel::Game::Popups
