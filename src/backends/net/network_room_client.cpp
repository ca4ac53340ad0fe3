#include "backends/net/network_room_client.h"

#include "backends/net/beast_room_transport.h"

#include <utility>

namespace Tessel::Platform::Net {

NetworkRoomClient::NetworkRoomClient(NetworkRoomSettings settings)
    : NetworkRoomClient(settings,
                        std::make_unique<BeastRoomTransport>(settings.certificateAuthorityFile)) {}

NetworkRoomClient::NetworkRoomClient(NetworkRoomSettings settings,
                                     std::unique_ptr<RoomTransport> transport)
    : SwitchableRoomLayer(session_, "local", settings.nickName, settings.log),
      session_(std::move(settings), std::move(transport)) {}

} // namespace Tessel::Platform::Net
