// Random duels through real room services, after every command a check that both clients hold
// the same board. Two soaks share that check: one plays shipped levels with every kind of
// command (swaps, boosters, switches, thefts, drops and rejoins) on one service beside a hostile
// client that sends it junk; the other plays the duel's level with swaps only through two
// instances of one service, the players of every other duel meeting across them. The suite runs
// a few duels of each; the benchmarks many.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace Tessel::Testing {

// The soak of every kind of command on one service.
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

// The soak of a service of several instances.
struct SoakSettings {
    std::filesystem::path assets;
    std::string serviceOne; // ws://.../rooms of one instance
    std::string serviceTwo; // of another; the players of every other duel meet across the two
    int duels = 10;
    int movesPerDuel = 12; // at most; a duel also ends with its level
    int levelMoves = 0;    // above 0: the level's move limit instead of its own, so duels end
    std::uint32_t seed = 1;
};

struct SoakReport {
    int duels = 0;                     // duels played to their last move or their level's end
    int moves = 0;                     // moves made in them
    int acrossInstances = 0;           // of them, with A and B on different instances
    int snapshots = 0;                 // boards compared, after every move and after the end
    int ends = 0;                      // duels played to the level's end, announced on both clients
    int outOfSync = 0;                 // of them, where the two clients differed
    std::vector<std::string> failures; // each duel that could not be played, and why
    double seconds = 0;

    double DuelsPerMinute() const { return seconds > 0 ? duels * 60.0 / seconds : 0; }
};

// Plays the duels one after another: duel i in room "soak-SEED-i", with both players on the
// first instance for even i and A on the first, B on the second for odd i.
SoakReport RunSoak(const SoakSettings& settings);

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
