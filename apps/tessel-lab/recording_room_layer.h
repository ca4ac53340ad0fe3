// A room layer that passes every call on to the real one and keeps what this client sent: the
// names of its messages and the codes of the events it raised. The lab judges a command by it.
#pragma once

#include "platform/room_layer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tessel::Lab {

// Stands between a client and its room layer: each call goes straight on to the wrapped layer and
// its answer comes straight back, while SendRoomMessage and RaiseEvent also append to a public
// list first. The lists only grow here, so whoever wants to know what one action sent notes the
// list's size beforehand and looks at the entries from that position on.
class RecordingRoomLayer final : public Platform::RoomLayer {
public:
    // The wrapped layer is held by reference and not owned, so it must outlive this object.
    explicit RecordingRoomLayer(Platform::RoomLayer& inner) : inner_(inner) {}

    // The messages this client sent, by name, in order.
    std::vector<std::string> sentMessages;
    // The events this client raised, in order.
    std::vector<std::uint8_t> raisedEvents;

    // The target is registered with the wrapped layer itself, so callbacks do not pass through
    // here and leave no trace in the lists. Removal has to go to that same layer.
    void AddCallbackTarget(Platform::RoomCallbacks& target) override {
        inner_.AddCallbackTarget(target);
    }
    void RemoveCallbackTarget(Platform::RoomCallbacks& target) override {
        inner_.RemoveCallbackTarget(target);
    }
    void SetObjectFactory(ObjectFactory factory) override {
        inner_.SetObjectFactory(std::move(factory));
    }
    void SetSceneLoader(SceneLoader loader) override { inner_.SetSceneLoader(std::move(loader)); }
    bool IsOfflineMode() const override { return inner_.IsOfflineMode(); }
    void SetOfflineMode(bool offline) override { inner_.SetOfflineMode(offline); }
    bool ConnectUsingSettings() override { return inner_.ConnectUsingSettings(); }
    bool IsConnected() const override { return inner_.IsConnected(); }
    bool IsConnectedAndReady() const override { return inner_.IsConnectedAndReady(); }
    void Disconnect() override { inner_.Disconnect(); }
    bool ReconnectAndRejoin() override { return inner_.ReconnectAndRejoin(); }
    bool JoinRandomRoom() override { return inner_.JoinRandomRoom(); }
    bool CreateRoom(std::string_view name, const Platform::RoomOptions& options) override {
        return inner_.CreateRoom(name, options);
    }
    bool JoinRoom(std::string_view name) override { return inner_.JoinRoom(name); }
    bool LeaveRoom(bool becomeInactive) override { return inner_.LeaveRoom(becomeInactive); }
    bool InRoom() const override { return inner_.InRoom(); }
    std::optional<Platform::RoomInfo> CurrentRoom() const override { return inner_.CurrentRoom(); }
    // The reference comes from the wrapped layer, so it is valid just as long as that layer keeps
    // it so; the same holds for OtherPlayers.
    const Platform::RoomPlayer& LocalPlayer() const override { return inner_.LocalPlayer(); }
    const std::vector<Platform::RoomPlayer>& OtherPlayers() const override {
        return inner_.OtherPlayers();
    }
    bool IsMasterClient() const override { return inner_.IsMasterClient(); }
    std::optional<Platform::RoomPlayer> MasterClient() const override {
        return inner_.MasterClient();
    }
    void SetAutomaticallySyncScene(bool on) override { inner_.SetAutomaticallySyncScene(on); }
    void LoadLevel(std::string_view sceneName) override { inner_.LoadLevel(sceneName); }
    std::optional<int> InstantiateRoomObject(std::string_view templateName,
                                             Platform::ObjectPosition position) override {
        return inner_.InstantiateRoomObject(templateName, position);
    }
    void ReleaseObjectHandler(int objectId, const Platform::RoomObjectHandler& handler) override {
        inner_.ReleaseObjectHandler(objectId, handler);
    }
    std::optional<Platform::RoomPlayer> ObjectOwner(int objectId) const override {
        return inner_.ObjectOwner(objectId);
    }
    void TransferOwnership(int objectId, const Platform::RoomPlayer& newOwner) override {
        inner_.TransferOwnership(objectId, newOwner);
    }
    void SendRoomMessage(int objectId, std::string_view name,
                         std::vector<Platform::RoomArgument> arguments) override {
        // Recording comes before forwarding, so the name is already listed if the wrapped layer
        // acts on the message at once, and a message sent in response is listed after it. The name
        // is copied because the view may not outlive the call; the arguments are not kept.
        sentMessages.emplace_back(name);
        inner_.SendRoomMessage(objectId, name, std::move(arguments));
    }
    void RaiseEvent(std::uint8_t code) override {
        // Events have a list of their own, so their order relative to messages is not recorded.
        raisedEvents.push_back(code);
        inner_.RaiseEvent(code);
    }
    void SendOutgoingCommands() override { inner_.SendOutgoingCommands(); }

private:
    Platform::RoomLayer& inner_;
};

} // namespace Tessel::Lab
