// A level played through the real scene flow by one client on an offline room, or a duel played
// by two clients, A (the master) and B, who meet in a room of an in-process room service. Every
// running client's engine advances by the same frames, and the service delivers what was sent
// after each frame. A's clock is the session's.
#pragma once

#include "platform/inprocess/in_process_room_client.h"
#include "platform/inprocess/in_process_room_service.h"
#include "platform/offline/offline_room_layer.h"
#include "play_client.h"

#include <functional>
#include <memory>
#include <optional>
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
    // While held, B's engine stands still as a slow device's would, its connection up: what
    // arrives waits for B's next frames, so B runs behind A.
    void HoldB(bool held) { bHeld_ = held; }

private:
    PlaySession() = default;
    void Pump();

    std::unique_ptr<Platform::Offline::OfflineRoomLayer> offlineRoom_;
    std::unique_ptr<Platform::InProcess::InProcessRoomService> service_;
    std::vector<std::unique_ptr<Platform::InProcess::InProcessRoomClient>> connections_;
    std::vector<std::unique_ptr<PlayClient>> clients_;
    bool bAway_ = false; // B is in the background
    bool bHeld_ = false; // B's engine is held back
};

} // namespace Tessel::Lab
