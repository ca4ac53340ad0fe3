// Duels with random moves through real room services, each move followed by a check that both
// clients hold the same board: the soak of a service of several instances, in a benchmark at
// length and in the tests in short.
#pragma once

#include "game/common/file_utils.h"
#include "game/common/string_serializer_utils.h"
#include "game/scenes/game_scene.h"
#include "play_session.h"
#include "replay.h"
#include "snapshot.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace Tessel::Testing {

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
inline SoakReport RunSoak(const SoakSettings& settings) {
    using namespace Game::Common;
    SoakReport report;
    const Core::Resources resources(settings.assets);
    std::mt19937 random(settings.seed);
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < settings.duels; ++i) {
        const bool across = i % 2 == 1;
        Lab::PlaySession::NetworkPlaces places;
        places.serviceA = settings.serviceOne;
        places.serviceB = across ? settings.serviceTwo : settings.serviceOne;
        places.roomName = "soak-" + std::to_string(settings.seed) + "-" + std::to_string(i);
        const int seed = static_cast<int>(random() % 2147483647u);
        Level level = FileUtils::LoadJsonFile<Level>(StringSerializerUtils::SharedSerializer(),
                                                     resources, "Levels/1337");
        if (settings.levelMoves > 0) {
            level.limit = settings.levelMoves;
        }
        auto session =
            Lab::PlaySession::NetworkDuel(settings.assets, {std::move(level), seed}, places);
        Lab::Replayer replayer(*session);
        const std::string name =
            "duel " + std::to_string(i) + " (seed " + std::to_string(seed) + ")";
        if (!session->Start()) {
            report.failures.push_back(name + ": did not start: " + session->NetworkFailure());
            continue;
        }
        bool played = true;
        for (int move = 0; move < settings.movesPerDuel && played; ++move) {
            GameBoard& board = *session->Owner().Board();
            if (board.PossibleSwaps().empty() || !session->A().AnnouncedEnd().empty()) {
                break;
            }
            const Swap swap = board.PossibleSwaps()[random() % board.PossibleSwaps().size()];
            const Lab::ReplayOutcome outcome =
                replayer.Run({Lab::ReplayCommand::Kind::Swap, board.CellOf(swap.tileA),
                              board.CellOf(swap.tileB), 0.0});
            if (!session->NetworkFailure().empty() || outcome.result == "stuck") {
                report.failures.push_back(
                    name + ": move " + std::to_string(move) + ": " +
                    (outcome.result == "stuck" ? std::string("stuck") : session->NetworkFailure()));
                played = false;
                break;
            }
            report.moves += outcome.result == "move" || outcome.result == "combo" ? 1 : 0;
            const bool ended = !session->A().AnnouncedEnd().empty();
            if (ended) {
                ++report.ends;
                const Game::Scenes::GameScene* sceneOfB = session->B()->Scene();
                if (sceneOfB == nullptr || !sceneOfB->gameFinished) {
                    report.failures.push_back(name + ": B saw no end of the level");
                    played = false;
                    break;
                }
            }
            // The board after the end too: both players have left the room by then, whichever
            // the service took first.
            ++report.snapshots;
            if (!Lab::InSync(*session->A().Board(), *session->B()->Board())) {
                ++report.outOfSync;
                report.failures.push_back(name + ": out of step after move " +
                                          std::to_string(move) +
                                          (ended ? ", the level's end" : ""));
                played = false;
            }
            if (ended) {
                break;
            }
        }
        if (played) {
            ++report.duels;
            report.acrossInstances += across ? 1 : 0;
        }
    }
    report.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return report;
}

} // namespace Tessel::Testing
