// Moves per second of tessel-lab sim on one core: each bot plays level 1 from one seed after
// another through the replay's scene flow, the level's set-up and end included, as a worker of
// the simulation does.
#include "core/resources.h"
#include "game/common/file_utils.h"
#include "game/common/string_serializer_utils.h"
#include "sim_run.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Tessel;
using namespace Tessel::Game::Common;

void BM_SimLevelOne(benchmark::State& state) {
    const auto bot = static_cast<Lab::BotKind>(state.range(0));
    const Core::Resources resources(TESSEL_BENCH_ASSETS_DIR);
    const Level level = FileUtils::LoadJsonFile<Level>(StringSerializerUtils::SharedSerializer(),
                                                       resources, "Levels/1");
    std::int64_t moves = 0;
    int run = 0;
    for (auto _ : state) {
        const Lab::RunOutcome outcome =
            Lab::PlayRun(TESSEL_BENCH_ASSETS_DIR, level, run, Lab::RunSeed(1, run), bot);
        ++run;
        moves += outcome.movesUsed;
    }
    state.SetLabel(std::string(Lab::BotName(bot)));
    state.counters["moves_per_second"] =
        benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
    state.counters["moves_per_run"] = static_cast<double>(moves) / run;
}
BENCHMARK(BM_SimLevelOne)
    ->Arg(static_cast<int>(Lab::BotKind::Random))
    ->Arg(static_cast<int>(Lab::BotKind::Greedy))
    ->Arg(static_cast<int>(Lab::BotKind::Lookahead))
    ->Unit(benchmark::kMillisecond);

} // namespace
