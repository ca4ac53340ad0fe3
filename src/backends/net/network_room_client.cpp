/*
 * Joins one network session to the switchable layer, whose base constructor reads the settings
 * before session_ moves them away.
 */
#include "backends/net/network_room_client.h"

#include <utility>

namespace Tessel::Platform::Net {

NetworkRoomClient::NetworkRoomClient(NetworkRoomSettings settings,
                                     std::unique_ptr<RoomTransport> transport)
    : SwitchableRoomLayer(session_, "local", settings.nickName, settings.log),
      session_(std::move(settings), std::move(transport)) {}

} // namespace Tessel::Platform::Net
