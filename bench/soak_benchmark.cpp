// The soak of a room service of several instances: a throwaway redis-server, two real
// tessel-server instances sharing it, and DUELS duels (1000 by default) of the duel's level with
// random moves played through them one after another, each to the level's end (or MOST_MOVES
// moves, 400 by default), A and B on different instances in every other one. Every move is
// followed by a comparison of the two clients' boards. Prints the duels per minute and every
// failure; exits 1 when any duel failed or fell out of step.
//   tessel_soak_bench [DUELS [MOST_MOVES]]
#include "support/duel_soak.h"
#include "support/redis_process.h"
#include "support/server_process.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    using namespace Tessel::Testing;
    SoakSettings settings;
    settings.assets = TESSEL_BENCH_ASSETS_DIR;
    settings.duels = argc > 1 ? std::atoi(argv[1]) : 1000;
    settings.movesPerDuel = argc > 2 ? std::atoi(argv[2]) : 400;
    if (settings.duels < 1 || settings.movesPerDuel < 1) {
        std::fprintf(stderr, "usage: tessel_soak_bench [DUELS [MOST_MOVES]]\n");
        return 2;
    }
    try {
        RedisProcess redis;
        // The clients play at the speed of the game's clock, not of a person's hand: far more
        // frames a second than the service takes from a player.
        const std::vector<std::string> shared{"--redis", redis.Url(), "--room-frames-per-second",
                                              "1000000"};
        ServerProcess one(shared);
        ServerProcess two(shared);
        settings.serviceOne = one.RoomsUrl();
        settings.serviceTwo = two.RoomsUrl();
        const SoakReport report = RunSoak(settings);
        std::printf("soak: %d of %d duels played through two instances on one Redis, %d of them "
                    "with A and B on different instances\n",
                    report.duels, settings.duels, report.acrossInstances);
        std::printf("soak: %d moves made, %d snapshots compared after the moves and the level's "
                    "ends, %d out of step; %d duels played to the level's end, seen on both "
                    "clients\n",
                    report.moves, report.snapshots, report.outOfSync, report.ends);
        std::printf("soak: %.1f s, %.0f duels per minute\n", report.seconds,
                    report.DuelsPerMinute());
        constexpr std::size_t SHOWN_FAILURES = 20;
        for (std::size_t i = 0; i < report.failures.size() && i < SHOWN_FAILURES; ++i) {
            std::printf("soak: failure: %s\n", report.failures[i].c_str());
        }
        if (report.failures.size() > SHOWN_FAILURES) {
            std::printf("soak: and %zu failures more\n", report.failures.size() - SHOWN_FAILURES);
        }
        return report.failures.empty() && report.outOfSync == 0 ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tessel_soak_bench: %s\n", error.what());
        return 1;
    }
}
