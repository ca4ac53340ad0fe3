// What every front end's game objects must do to the player's lives when the window or the page
// goes away, comes back or closes, shared by the tests of each front end's set-up.
#pragma once

#include "client/game_client.h"
#include "platform/device.h"
#include "platform/key_value_store.h"

namespace Tessel::Testing {

// Level 1 set up and in play, its goals pop-up gone.
void PlayLevelOne(Client::GameClient& client);

// With a level in play: lives that came due while the game was in the background are counted
// when it comes back, and none on the way out.
void ExpectLivesDueMeanwhileCountedOnResume(Client::GameClient& client,
                                            Platform::KeyValueStore& store,
                                            const Platform::Device& device);

} // namespace Tessel::Testing
