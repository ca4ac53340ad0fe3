// A room layer whose rules run in a RoomHost. It turns the game's calls into requests, and the
// host's deliveries into its view of the room (players, master, object owner) and into notices,
// updating the view before it tells anyone. Subclasses decide how requests travel to the host.
#pragma once

#include "backends/rooms/room_callback_list.h"
#include "backends/rooms/room_deliveries.h"
#include "backends/rooms/room_log.h"
#include "backends/rooms/room_requests.h"
#include "platform/room_layer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tessel::Platform::Rooms {

class RoomClient : public RoomLayer {
public:
    RoomClient(std::string userId, std::string nickName, RoomLog log);

    void AddCallbackTarget(RoomCallbacks& target) override { callbacks_.Add(target); }
    void RemoveCallbackTarget(RoomCallbacks& target) override { callbacks_.Remove(target); }
    // A message the new copy sends from inside the factory (a board that hands out its level as
    // it is made) runs on it as soon as the factory has returned it.
    void SetObjectFactory(ObjectFactory factory) override { factory_ = std::move(factory); }
    void SetSceneLoader(SceneLoader loader) override { sceneLoader_ = std::move(loader); }

    // Connected means the session is open and ready; the view changes as deliveries arrive.
    bool IsConnected() const override { return session_ == Session::Ready; }
    bool IsConnectedAndReady() const override { return session_ == Session::Ready; }

    // Matchmaking needs a ready session and no room in the view; false otherwise.
    bool JoinRandomRoom() override;
    bool CreateRoom(std::string_view name, const RoomOptions& options) override;
    bool JoinRoom(std::string_view name) override;
    bool LeaveRoom(bool becomeInactive) override;

    bool InRoom() const override { return room_.has_value(); }
    std::optional<RoomInfo> CurrentRoom() const override;
    const RoomPlayer& LocalPlayer() const override { return local_; }
    const std::vector<RoomPlayer>& OtherPlayers() const override { return others_; }
    bool IsMasterClient() const override;
    std::optional<RoomPlayer> MasterClient() const override;

    void SetAutomaticallySyncScene(bool on) override { syncScene_ = on; }
    void LoadLevel(std::string_view sceneName) override;

    // The object's identifier is the creator's actor number: a room holds one object, made by one
    // player. The request leaves before the factory runs, so that whatever the new copy sends
    // follows it.
    std::optional<int> InstantiateRoomObject(std::string_view templateName,
                                             ObjectPosition position) override;
    // The object stays with the client when it leaves or loses its room, so that a rejoin finds
    // it; it is forgotten when the client joins a room afresh.
    std::optional<RoomPlayer> ObjectOwner(int objectId) const override;
    void ReleaseObjectHandler(int objectId, const RoomObjectHandler& handler) override;
    void TransferOwnership(int objectId, const RoomPlayer& newOwner) override;
    // The request leaves before the sender's own copy runs, so that a handover made by that copy
    // follows the message everywhere.
    void SendRoomMessage(int objectId, std::string_view name,
                         std::vector<RoomArgument> arguments) override;
    void RaiseEvent(std::uint8_t code) override;

protected:
    // Sends one request on its way to the host, after every earlier one.
    virtual void Submit(RoomRequest request) = 0;
    // Called when a delivery ends the session, before the listeners hear of it.
    virtual void OnSessionEnded() {}

    // Hands over this client's waiting deliveries, in order: `into` is cleared and receives them.
    virtual void TakeDeliveries(std::vector<RoomDelivery>& into) = 0;

    // Acts on the waiting deliveries in order until none is left. What a call made meanwhile
    // causes is dispatched after them, in the same dispatch.
    void DispatchPending();
    // Updates the view from one delivery, then tells the listeners or the object.
    void Apply(RoomDelivery& delivery);
    // Forgets the session, the room and the object without telling anyone.
    void ResetView();

    // A connect request has been made and its answer is awaited.
    void BeginConnecting() { session_ = Session::Connecting; }
    bool IsConnecting() const { return session_ == Session::Connecting; }
    ConnectRequest ConnectAsLocalUser() const { return {local_.userId, local_.nickName}; }
    // The service names this client's user: the local player is that user from now on.
    void SetLocalUserId(std::string userId) { local_.userId = std::move(userId); }
    // The room this client was last in, to rejoin; empty when there is none.
    const std::string& LastRoomName() const { return lastRoomName_; }
    void Log(std::string_view line) const;
    const RoomLog& RoomLogSink() const { return log_; }

private:
    // The session with the host.
    enum class Session {
        Disconnected, // no session
        Connecting,   // a connect request is on its way
        Ready,        // connected and ready for matchmaking
    };

    // A message this client sent on its object while the factory was still making the copy.
    struct WaitingCopy {
        std::string name;
        std::vector<RoomArgument> arguments;
    };

    // The one networked object this client holds a copy of.
    struct HeldObject {
        int objectId = 0;
        RoomObjectHandler* handler = nullptr; // none when the factory made no copy
        std::optional<RoomPlayer> owner;
        bool isBeingMade = false; // the factory is running
        std::vector<WaitingCopy> waitingCopies;
    };

    void On(ConnectedDelivery& delivery);
    void On(DisconnectedDelivery& delivery);
    void On(JoinedRoomDelivery& delivery);
    void On(LeftRoomDelivery& delivery);
    void On(PlayerEnteredDelivery& delivery);
    void On(PlayerLeftDelivery& delivery);
    void On(MasterSwitchedDelivery& delivery);
    void On(OperationFailedDelivery& delivery);
    void On(ObjectCreatedDelivery& delivery);
    void On(OwnerChangedDelivery& delivery);
    void On(RoomMessageDelivery& delivery);
    void On(RoomEventDelivery& delivery);
    void On(LoadSceneDelivery& delivery);

    bool MayMatch() const { return IsConnectedAndReady() && !InRoom(); }
    // Has the factory make the local copy of the held object, then runs the messages the copy
    // sent meanwhile.
    void MakeCopy(const RoomObjectSpawn& spawn);
    void LeaveRoomView();
    // The player as this client sees it: its own player is the local one as it stands now.
    RoomPlayer Seen(RoomPlayer player) const;
    RoomObjectHandler* HandlerOf(int objectId, std::string_view messageName) const;

    RoomCallbackList callbacks_;
    ObjectFactory factory_;
    SceneLoader sceneLoader_;
    RoomLog log_;
    bool syncScene_ = false;

    Session session_ = Session::Disconnected;
    RoomPlayer local_;               // actor number 0 outside a room
    std::optional<RoomInfo> room_;   // its player count is worked out when asked
    std::vector<RoomPlayer> others_; // by actor number, active and inactive
    int masterActorNumber_ = 0;
    std::optional<HeldObject> object_;
    std::string lastRoomName_;
    bool dispatching_ = false;
    std::vector<RoomDelivery> batch_; // the deliveries being dispatched
};

} // namespace Tessel::Platform::Rooms
