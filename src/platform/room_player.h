// A player of a room as this client sees it.
#pragma once

#include <string>

namespace Tessel::Platform {

struct RoomPlayer {
    int actorNumber = 0;  // the player's number in the room, unique within it
    std::string userId;   // the account's identifier
    std::string nickName; // the name shown to the other player
    bool isLocal = false; // this client's own player
};

} // namespace Tessel::Platform
