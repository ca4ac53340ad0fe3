// Random duels through a real room service: two clients of the level tool play shipped levels
// from random seeds with random swaps, boosters, switches, thefts, drops and rejoins, and after
// every command both must hold the same board. Beside them a hostile client sends the service
// junk frames on connections of its own. The suite runs a few duels; the benchmark many.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

namespace Tessel::Testing {

struct DuelSoakReport {
    int duels = 0;                      // duels that started
    int commands = 0;                   // commands played in them
    int rejoins = 0;                    // drops of B that it came back from
    int ends = 0;                       // duels played to the level's end, seen on both clients
    std::map<std::string, int> results; // how often each command's result came
    std::string fault; // the first duel that fell out of step or could not go on; empty: none
};

// Plays `duels` duels of the levels in `assets` one after another on the room service at
// `roomsUrl`, in its random room, from `seed`; stops at the first fault.
DuelSoakReport RunDuelSoak(const std::filesystem::path& assets, const std::string& roomsUrl,
                           int duels, std::uint32_t seed);

// A client that sends the room service junk until it is destroyed: bytes that are no JSON,
// frames of unknown kinds or with wrong members, binary and oversized frames, refused requests
// on rooms of its own, and floods; it connects again whenever the service drops it. It stays out
// of the random room, where the duels meet.
class HostileRoomClient {
public:
    HostileRoomClient(std::uint16_t port, std::uint32_t seed);
    HostileRoomClient(const HostileRoomClient&) = delete;
    HostileRoomClient& operator=(const HostileRoomClient&) = delete;
    ~HostileRoomClient();

    int FramesSent() const { return framesSent_.load(); }
    int Connections() const { return connections_.load(); }

private:
    void Run(std::uint16_t port, std::uint32_t seed);

    std::atomic<bool> stop_{false};
    std::atomic<int> framesSent_{0};
    std::atomic<int> connections_{0};
    std::thread thread_;
};

} // namespace Tessel::Testing
