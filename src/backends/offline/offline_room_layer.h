// The room layer of single-player, with no service at all. With offline mode on, the client is
// connected at once, its room exists only here with itself as the only player and master, and
// every request is answered inside the call that made it, by the same room rules a server runs.
#pragma once

#include "backends/rooms/room_client.h"
#include "backends/rooms/room_host.h"

#include <optional>
#include <string>
#include <string_view>

namespace Tessel::Platform::Offline {

class OfflineRoomLayer final : public Rooms::RoomClient {
public:
    // The room a random join opens offline, where there is no other room to find.
    static constexpr std::string_view RANDOM_ROOM_NAME = "null";

    // `userId` names the local player and must not be empty; `log` receives refused requests.
    explicit OfflineRoomLayer(std::string userId = "local", std::string nickName = {},
                              Rooms::RoomLog log = {});

    bool IsOfflineMode() const override { return offline_; }
    // Switching on connects at once (OnConnectedToMaster inside the call). Switching off ends
    // the local session and its room silently: nothing was ever connected to anyone.
    void SetOfflineMode(bool offline) override;
    // Offline, connects at once when not connected yet; with offline mode off there is no
    // service to connect to.
    bool ConnectUsingSettings() override;
    // Leaves the local room and ends the local session: OnDisconnected inside the call. Nothing
    // of the session outlives it.
    void Disconnect() override;
    // There is nothing to come back to: a local room ends with its player.
    bool ReconnectAndRejoin() override { return false; }

    // Both open a new local room with default options and join it at once: the random join one
    // named RANDOM_ROOM_NAME, the join by name one of that name.
    bool JoinRandomRoom() override;
    bool JoinRoom(std::string_view name) override;
    // Always leaves for good: no one would wait for an inactive player.
    bool LeaveRoom(bool becomeInactive) override;

    // Everything is sent as it is asked.
    void SendOutgoingCommands() override {}

private:
    void Submit(Rooms::RoomRequest request) override;
    void TakeDeliveries(std::vector<Rooms::RoomDelivery>& into) override;
    void OnSessionEnded() override;

    void OpenLocalSession();

    Rooms::RoomHost host_;
    std::optional<Rooms::ConnectionId> connection_; // the local session, while it is open
    bool offline_ = false;
};

} // namespace Tessel::Platform::Offline
