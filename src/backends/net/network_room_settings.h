// What the network room client is told at start.
#pragma once

#include "backends/rooms/room_log.h"

#include <functional>
#include <string>

namespace Tessel::Platform::Net {

struct NetworkRoomSettings {
    // ws://host:port/rooms, or wss://... ; plain ws:// only to this machine's loopback address,
    // since the session ticket and the rejoin secret must not cross a network in the clear.
    std::string serviceUrl;
    std::string nickName; // the name the other player sees
    // The session ticket of the player's login to the same server's accounts, asked at every
    // connect and reconnect, since the player may log in after the client is made. Without it, or
    // when it answers an empty ticket, the player joins as a guest.
    std::function<std::string()> sessionTicket;
    Rooms::RoomLog log; // one line per refusal, drop and failure
};

} // namespace Tessel::Platform::Net
