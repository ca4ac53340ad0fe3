// A player of a room as this client sees it. Two entries are the same player when their user
// identifiers are equal.
#pragma once

#include <string>

namespace Tessel::Platform {

struct RoomPlayer {
    int actorNumber = 0;     // the player's number in the room, unique within it
    std::string userId;      // the account's identifier
    std::string nickName;    // the name shown to the other player
    bool isLocal = false;    // this client's own player
    bool isInactive = false; // dropped, kept in the room for its time-to-live
};

} // namespace Tessel::Platform
