// A level played through the real scene flow by one client on an offline room, or a duel played
// by two clients, A (the master) and B, who meet in a room of an in-process room service or of a
// room service on the network. Every running client's engine advances by the same frames, and
// the service delivers what was sent after each frame. A's clock is the session's.
//
// Over the network the session waits, after each frame, until the service has handled what the
// clients sent and they hold what it answered, and only then lets them act on it, in the order
// the in-process service keeps. So waiting for a round trip never lets game time pass
// differently, and the same commands give the same boards as in process.
#pragma once

#include "backends/inprocess/in_process_room_client.h"
#include "backends/inprocess/in_process_room_service.h"
#include "backends/net/network_room_client.h"
#include "backends/offline/offline_room_layer.h"
#include "play_client.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tessel::Lab {

class PlaySession {
public:
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;
    ~PlaySession();

    // One client on an offline room; the level is handed out with the preset's seed.
    static std::unique_ptr<PlaySession> Offline(const std::filesystem::path& assetsRoot,
                                                Game::Common::LevelPreset preset);
    // Two clients through the room service; A is the master and hands the level out.
    static std::unique_ptr<PlaySession> Duel(const std::filesystem::path& assetsRoot,
                                             Game::Common::LevelPreset preset);

    // Where the clients of a duel over the network meet.
    struct NetworkPlaces {
        std::string serviceA; // A's room service URL
        std::string serviceB; // B's; the same service, maybe at another address
        std::string roomName; // empty: the random room
        Platform::Rooms::RoomLog log;
        // The socket under each client, by its name ("A", "B"); none: the desktop's WebSocket.
        std::function<std::unique_ptr<Platform::Net::RoomTransport>(std::string_view client)>
            makeTransport;
    };
    // Two clients of a room service on the network; A is the master and hands the level out.
    static std::unique_ptr<PlaySession> NetworkDuel(const std::filesystem::path& assetsRoot,
                                                    Game::Common::LevelPreset preset,
                                                    NetworkPlaces places);
    // Why play over the network could not go on in the in-process service's order; empty while
    // it can. After a failure the clients still run, each on its own.
    const std::string& NetworkFailure() const { return networkFailure_; }
    // From now on the clients over the network run as the game's front end runs them: each
    // sends what it queued and dispatches what arrived once a frame, on its own, in whatever order
    // the network brings it.
    void PollOnTheirOwn() { onOwnPolls_ = true; }
    // The client's session with the room service on the network, or nothing in process.
    Platform::Net::NetworkSession* NetworkSessionOf(const PlayClient& client);

    bool IsDuel() const { return clients_.size() > 1; }
    PlayClient& A() { return *clients_.front(); }
    PlayClient* B() { return IsDuel() ? clients_.back().get() : nullptr; }
    const std::vector<std::unique_ptr<PlayClient>>& Clients() const { return clients_; }
    // The client whose player owns the board; A while nobody does.
    PlayClient& Owner();

    // Brings the clients into their room, loads the level scene and runs until play has started
    // on every client (the goals pop-up has closed); false when it did not within a minute of
    // game time.
    bool Start();

    // One frame of `duration` on every running client, then the service's delivery.
    void Step(Core::Microseconds duration);
    void Frame(double seconds = 1.0 / 60.0) { Step(Core::SecondsToMicroseconds(seconds)); }
    Core::Microseconds Now() { return A().GetEngine().Now(); }
    // The earliest timed event due on any running client, in the session's time.
    std::optional<Core::Microseconds> NextDueTime();

    // B goes to the background: its connection drops and its engine stands still until B comes
    // back to the foreground and rejoins the room.
    void DropB();
    void RejoinB();
    // B's connection ends while B stays in the foreground, as a failing network's would; B then
    // rejoins the room by itself.
    void CloseConnectionOfB();
    // While held, B's engine stands still as a slow device's would, its connection up: what
    // arrives waits for B's next frames, so B runs behind A.
    void HoldB(bool held) { bHeld_ = held; }

private:
    PlaySession() = default;
    void Pump();

    // The network's part of Pump: sends, waits for the service and dispatches, in the order of
    // the in-process service.
    void Exchange();
    // Waits until the service has caught up with the client; a failure stops the exchanges.
    void CatchUp(Platform::Net::NetworkSession& session);
    // Dispatches to the client; what it flushes meanwhile is caught up with and dispatched too.
    // True when it sent anything.
    bool DispatchAll(Platform::Net::NetworkSession& session);
    void DropBFromNetwork();
    // After a client's frame: the service takes in what it flushed before the next client's.
    void CatchUpAfterFrame(PlayClient& client);
    Platform::Net::NetworkSession& NetworkA() { return networkClients_.front()->Session(); }
    Platform::Net::NetworkSession& NetworkB() { return networkClients_.back()->Session(); }

    std::unique_ptr<Platform::Offline::OfflineRoomLayer> offlineRoom_;
    std::unique_ptr<Platform::InProcess::InProcessRoomService> service_;
    std::vector<std::unique_ptr<Platform::InProcess::InProcessRoomClient>> connections_;
    std::vector<std::unique_ptr<Platform::Net::NetworkRoomClient>> networkClients_;
    std::string roomName_; // the named room of a duel; empty: the random room
    std::string networkFailure_;
    bool onOwnPolls_ = false; // the exchange no longer keeps the in-process order
    bool aBehind_ = false;    // A may not hold all the service sent it
    bool bBehind_ = false;
    std::uint64_t aSentBefore_ = 0; // requests A had sent at the end of the last exchange
    std::uint64_t bSentBefore_ = 0;
    std::vector<std::unique_ptr<PlayClient>> clients_;
    bool bAway_ = false; // B is in the background
    bool bHeld_ = false; // B's engine is held back
};

} // namespace Tessel::Lab
