// The room layer the desktop client plays through: the offline one of single-player, which the
// lobby cannot take online, or, with a server, a network client of the server's room service at
// /rooms. The one place that decides which, so that a new transport is wired in here alone.
#pragma once

#include "core/log.h"
#include "platform/room_layer.h"
#include "server_address.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Tessel::Desktop {

// The name the other player sees.
inline constexpr std::string_view NICK_NAME = "Player";

struct RoomConnection {
    std::unique_ptr<Platform::RoomLayer> layer;
    // Delivers what arrived from the service; called once a frame, before the engine's step.
    std::function<void()> poll;
};

// The room layer for `server`, or the offline one without a server; the network client's
// refusals, drops and failures go to `log`, which outlives it. `sessionTicket` answers the
// player's current login to the server's accounts each time the client connects.
RoomConnection ConnectRoomLayer(const std::optional<ServerAddress>& server, Core::Log& log,
                                std::function<std::string()> sessionTicket);

} // namespace Tessel::Desktop
