/*
 * Turns off one of the two avatar pictures according to the stored choice; the chosen picture is
 * left as it was, not switched on.
 */
#include "game/popups/chosen_avatar.h"

#include "core/node.h"
#include "game/common/stored_keys.h"
#include "platform/key_value_store.h"

namespace Tessel::Game::Popups {

void ShowChosenAvatar(const Platform::KeyValueStore& store, Core::Node* girl, Core::Node* boy) {
    const bool girlChosen = store.GetInt(Common::StoredKeys::AVATAR_SELECTED) == 0;
    Core::Node* notChosen = girlChosen ? boy : girl;
    if (notChosen) {
        notChosen->SetLive(false);
    }
}

} // namespace Tessel::Game::Popups
