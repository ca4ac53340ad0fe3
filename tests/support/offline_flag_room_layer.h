// A room layer for tests of screens that only ask whether play is offline: the flag is set by
// the test, and every other request is refused or answered with nothing.
#pragma once

#include "platform/room_layer.h"

#include <optional>
#include <vector>

namespace Tessel::Testing {

// Keeps one piece of state that changes, the offline flag, which a test can write directly and the
// code under test can flip through SetOfflineMode. The rest is constant: callback targets,
// factories and loaders are dropped on arrival, so a screen that waits for a room callback never
// gets one from here. Requests that report success return false, and lookups return an empty
// optional.
class OfflineFlagRoomLayer final : public Platform::RoomLayer {
public:
    // Starts true, so a rig that leaves it alone plays offline. Clearing it does not bring a
    // connection: IsConnected and IsConnectedAndReady stay false either way.
    bool offline = true;

    void AddCallbackTarget(Platform::RoomCallbacks&) override {}
    void RemoveCallbackTarget(Platform::RoomCallbacks&) override {}
    void SetObjectFactory(ObjectFactory) override {}
    void SetSceneLoader(SceneLoader) override {}

    bool IsOfflineMode() const override { return offline; }
    void SetOfflineMode(bool isOffline) override { offline = isOffline; }

    bool ConnectUsingSettings() override { return false; }
    bool IsConnected() const override { return false; }
    bool IsConnectedAndReady() const override { return false; }
    void Disconnect() override {}
    bool ReconnectAndRejoin() override { return false; }

    bool JoinRandomRoom() override { return false; }
    bool CreateRoom(std::string_view, const Platform::RoomOptions&) override { return false; }
    bool JoinRoom(std::string_view) override { return false; }
    bool LeaveRoom(bool) override { return false; }

    bool InRoom() const override { return false; }
    std::optional<Platform::RoomInfo> CurrentRoom() const override { return std::nullopt; }
    // Returned by reference, as OtherPlayers does, so the result is valid only while this layer
    // lives.
    const Platform::RoomPlayer& LocalPlayer() const override { return localPlayer_; }
    const std::vector<Platform::RoomPlayer>& OtherPlayers() const override { return others_; }
    // True even though InRoom is false and MasterClient is empty, so code that asks only this
    // takes the master's branch.
    bool IsMasterClient() const override { return true; }
    std::optional<Platform::RoomPlayer> MasterClient() const override { return std::nullopt; }

    void SetAutomaticallySyncScene(bool) override {}
    void LoadLevel(std::string_view) override {}

    std::optional<int> InstantiateRoomObject(std::string_view, Platform::ObjectPosition) override {
        return std::nullopt;
    }
    void ReleaseObjectHandler(int, const Platform::RoomObjectHandler&) override {}
    std::optional<Platform::RoomPlayer> ObjectOwner(int) const override { return std::nullopt; }
    void TransferOwnership(int, const Platform::RoomPlayer&) override {}
    void SendRoomMessage(int, std::string_view, std::vector<Platform::RoomArgument>) override {}
    void RaiseEvent(std::uint8_t) override {}
    void SendOutgoingCommands() override {}

private:
    Platform::RoomPlayer localPlayer_{1, "local", {}, true, false};
    // Stays empty, so loops over the other players do nothing.
    std::vector<Platform::RoomPlayer> others_;
};

} // namespace Tessel::Testing
