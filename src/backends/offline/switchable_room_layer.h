// A room layer that is a session with a room service while offline mode is off, and an offline
// room layer while it is on. Listeners, the object factory, the scene loader and scene
// synchronisation are given to both, so switching loses none of them. A transport's client
// derives from it and holds the session.
#pragma once

#include "backends/offline/offline_room_layer.h"
#include "backends/rooms/room_client.h"
#include "platform/room_layer.h"

#include <string>

namespace Tessel::Platform::Offline {

class SwitchableRoomLayer : public RoomLayer {
public:
    SwitchableRoomLayer(const SwitchableRoomLayer&) = delete;
    SwitchableRoomLayer& operator=(const SwitchableRoomLayer&) = delete;

    void AddCallbackTarget(RoomCallbacks& target) override;
    void RemoveCallbackTarget(RoomCallbacks& target) override;
    void SetObjectFactory(ObjectFactory factory) override;
    void SetSceneLoader(SceneLoader loader) override;

    bool IsOfflineMode() const override { return offline_.IsOfflineMode(); }
    // Switching on while connected to the service disconnects first: OnDisconnected, then
    // OnConnectedToMaster, both inside the call.
    void SetOfflineMode(bool offline) override;

    bool ConnectUsingSettings() override { return Active().ConnectUsingSettings(); }
    bool IsConnected() const override { return Active().IsConnected(); }
    bool IsConnectedAndReady() const override { return Active().IsConnectedAndReady(); }
    void Disconnect() override { Active().Disconnect(); }
    bool ReconnectAndRejoin() override { return Active().ReconnectAndRejoin(); }

    bool JoinRandomRoom() override { return Active().JoinRandomRoom(); }
    bool CreateRoom(std::string_view name, const RoomOptions& options) override {
        return Active().CreateRoom(name, options);
    }
    bool JoinRoom(std::string_view name) override { return Active().JoinRoom(name); }
    bool LeaveRoom(bool becomeInactive) override { return Active().LeaveRoom(becomeInactive); }

    bool InRoom() const override { return Active().InRoom(); }
    std::optional<RoomInfo> CurrentRoom() const override { return Active().CurrentRoom(); }
    const RoomPlayer& LocalPlayer() const override { return Active().LocalPlayer(); }
    const std::vector<RoomPlayer>& OtherPlayers() const override { return Active().OtherPlayers(); }
    bool IsMasterClient() const override { return Active().IsMasterClient(); }
    std::optional<RoomPlayer> MasterClient() const override { return Active().MasterClient(); }

    void SetAutomaticallySyncScene(bool on) override;
    void LoadLevel(std::string_view sceneName) override { Active().LoadLevel(sceneName); }

    std::optional<int> InstantiateRoomObject(std::string_view templateName,
                                             ObjectPosition position) override {
        return Active().InstantiateRoomObject(templateName, position);
    }
    void ReleaseObjectHandler(int objectId, const RoomObjectHandler& handler) override;
    std::optional<RoomPlayer> ObjectOwner(int objectId) const override {
        return Active().ObjectOwner(objectId);
    }
    void TransferOwnership(int objectId, const RoomPlayer& newOwner) override {
        Active().TransferOwnership(objectId, newOwner);
    }
    void SendRoomMessage(int objectId, std::string_view name,
                         std::vector<RoomArgument> arguments) override {
        Active().SendRoomMessage(objectId, name, std::move(arguments));
    }
    void RaiseEvent(std::uint8_t code) override { Active().RaiseEvent(code); }
    void SendOutgoingCommands() override { Active().SendOutgoingCommands(); }

protected:
    // `session` is the deriving client's own, made after this base: it is not used before the
    // client is made.
    SwitchableRoomLayer(Rooms::RoomClient& session, std::string userId, std::string nickName,
                        Rooms::RoomLog log);
    ~SwitchableRoomLayer() override = default;

    // Ends the session with the service before offline mode goes on, its OnDisconnected told
    // before the call returns.
    virtual void EndSessionNow() = 0;

private:
    RoomLayer& Active();
    const RoomLayer& Active() const;

    Rooms::RoomClient& session_;
    OfflineRoomLayer offline_;
};

} // namespace Tessel::Platform::Offline
