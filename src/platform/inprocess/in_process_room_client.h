// One client of an in-process room service, with its own listeners, object factory and scene
// loader. Online, its requests queue until it flushes or the service pumps, and its view of the
// room changes as the service dispatches; in offline mode it is an offline room layer.
#pragma once

#include "platform/inprocess/in_process_session.h"
#include "platform/offline/offline_room_layer.h"
#include "platform/room_layer.h"

#include <string>

namespace Tessel::Platform::InProcess {

class InProcessRoomService;

class InProcessRoomClient final : public RoomLayer {
public:
    // The client takes its place in the service's order of clients for as long as it lives; the
    // service must outlive it.
    InProcessRoomClient(InProcessRoomService& service, std::string userId, std::string nickName);
    InProcessRoomClient(const InProcessRoomClient&) = delete;
    InProcessRoomClient& operator=(const InProcessRoomClient&) = delete;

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

private:
    friend class InProcessRoomService;

    RoomLayer& Active();
    const RoomLayer& Active() const;

    InProcessSession session_;
    Offline::OfflineRoomLayer offline_;
};

} // namespace Tessel::Platform::InProcess
