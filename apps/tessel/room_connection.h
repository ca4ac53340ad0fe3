// The room layer the desktop client plays through: the offline one of single-player, which the
// lobby cannot take online, or, with a server, the server's room service. The one place that
// decides which, so that a new transport is wired in here alone.
#pragma once

#include "platform/room_layer.h"
#include "server_address.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Tessel::Desktop {

struct RoomConnection {
    std::unique_ptr<Platform::RoomLayer> layer;
    // Delivers what arrived from the service; called once a frame, before the engine's step.
    std::function<void()> poll;
    std::string warning; // what the player should know of the choice, if anything
};

// The room layer for `server`, or the offline one without a server.
RoomConnection ConnectRoomLayer(const std::optional<ServerAddress>& server);

} // namespace Tessel::Desktop
