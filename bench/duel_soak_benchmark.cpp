// The duel soak at length: 10,000 random duels through the real tessel-server beside a hostile
// client, each checked to stay in step after every command. Reports duels and commands per
// second; a duel that falls out of step ends the run with its fault.
#include "support/duel_soak.h"
#include "support/server_process.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int DUELS = 10'000;
constexpr int DUELS_PER_BATCH = 100;

void BM_DuelSoak(benchmark::State& state) {
    using namespace Tessel::Testing;
    ServerProcess server{{"--room-frames-per-second", "2000"}};
    HostileRoomClient hostile(server.Port(), 7);
    int duels = 0;
    int commands = 0;
    std::uint32_t seed = 1;
    for (auto _ : state) {
        const DuelSoakReport report =
            RunDuelSoak(TESSEL_BENCH_ASSETS_DIR, server.RoomsUrl(), DUELS_PER_BATCH, seed++);
        duels += report.duels;
        commands += report.commands;
        if (!report.fault.empty()) {
            state.SkipWithError(report.fault.c_str());
            break;
        }
    }
    state.counters["duels"] = duels;
    state.counters["duels_per_second"] = benchmark::Counter(duels, benchmark::Counter::kIsRate);
    state.counters["commands_per_second"] =
        benchmark::Counter(commands, benchmark::Counter::kIsRate);
    state.counters["hostile_frames"] = hostile.FramesSent();
    if (!server.Stop()) {
        state.SkipWithError("the server did not stop cleanly");
    }
}
BENCHMARK(BM_DuelSoak)
    ->Iterations(DUELS / DUELS_PER_BATCH)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
