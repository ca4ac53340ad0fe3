/*
 * Builds the room layer and, for a network one, the function that drives it each frame. Without a
 * server the poll function stays empty, so a caller must test it before calling it.
 */
#include "room_connection.h"

#include "backends/net/beast_room_transport.h"
#include "backends/net/network_room_client.h"
#include "backends/offline/offline_room_layer.h"

#include <string>
#include <utility>

namespace Tessel::Desktop {

RoomConnection ConnectRoomLayer(const std::optional<ServerAddress>& server, Core::Log& log,
                                std::function<std::string()> sessionTicket) {
    RoomConnection connection;
    if (!server) {
        connection.layer = std::make_unique<Platform::Offline::OfflineRoomLayer>();
        return connection;
    }
    Platform::Net::NetworkRoomSettings settings;
    settings.serviceUrl = server->RoomsUrl();
    settings.nickName = std::string(NICK_NAME);
    settings.sessionTicket = std::move(sessionTicket);
    settings.log = [&log](std::string_view line) { log.Warning(line); };
    auto transport = std::make_unique<Platform::Net::BeastRoomTransport>();
    auto client = std::make_unique<Platform::Net::NetworkRoomClient>(std::move(settings),
                                                                     std::move(transport));
    // Taken before the client is moved into the layer, which then owns it. The poll function holds
    // this bare pointer, so it must not be called once the layer is destroyed.
    Platform::Net::NetworkRoomClient* polled = client.get();
    connection.poll = [polled] { polled->Poll(); };
    connection.layer = std::move(client);
    return connection;
}

} // namespace Tessel::Desktop
