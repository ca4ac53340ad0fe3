#include "room_connection.h"

#include "platform/offline/offline_room_layer.h"

namespace Tessel::Desktop {

RoomConnection ConnectRoomLayer(const std::optional<ServerAddress>& server) {
    RoomConnection connection;
    connection.layer = std::make_unique<Platform::Offline::OfflineRoomLayer>();
    if (server) {
        connection.warning = "this build has no network room client: the duel lobby cannot reach " +
                             server->RoomsUrl();
    }
    return connection;
}

} // namespace Tessel::Desktop
