// Moves resolved per second: random accepted swaps on a 9 x 9 board of six colours, each played
// to a quiet board with the clock jumping from due event to due event, as a tool plays a level.
// Reports moves per second and heap allocations per move.
#include "board_rig.h"
#include "support/allocation_counter.h"

#include <benchmark/benchmark.h>
#include <limits>
#include <random>

namespace {

using namespace Tessel;
using namespace Tessel::Game::Common;

Level NineByNine() {
    Level level;
    level.id = 1;
    level.width = 9;
    level.height = 9;
    level.limitType = LimitType::Moves;
    level.limit = 1'000'000'000;
    level.availableColors = {CandyColor::Blue,   CandyColor::Green, CandyColor::Orange,
                             CandyColor::Purple, CandyColor::Red,   CandyColor::Yellow};
    for (int cell = 0; cell < 81; ++cell) {
        auto tile = std::make_unique<CandyTile>();
        tile->type = CandyType::RandomCandy;
        level.tiles.push_back(std::move(tile));
    }
    // A score no run of the benchmark reaches, so that the level never ends.
    auto goal = std::make_unique<ReachScoreGoal>();
    goal->score = std::numeric_limits<int>::max();
    level.goals.push_back(std::move(goal));
    level.score1 = 1'000'000;
    level.score2 = 2'000'000;
    level.score3 = 3'000'000;
    return level;
}

void BM_RandomMovesToQuiet(benchmark::State& state) {
    Lab::BoardRig rig{TESSEL_BENCH_ASSETS_DIR};
    rig.SetLevel(NineByNine(), 12345);
    rig.StartPlay();
    GameBoard& board = rig.Board();
    const Platform::RoomPlayer player = rig.Room().LocalPlayer();
    std::mt19937 random(2024);

    // A board whose only way out is a colour bomb's swap has no line to make: it is shuffled
    // afresh, off the clock, as the player would have to.
    auto reshuffleIfStuck = [&] {
        if (board.PossibleSwaps().empty()) {
            board.Sequences().Start(board.RegenerateLevel());
            rig.Settle();
        }
    };
    auto playOneMove = [&] {
        const Swap& swap = board.PossibleSwaps()[random() % board.PossibleSwaps().size()];
        board.PerformNormalMove(board.CellOf(swap.tileA), board.CellOf(swap.tileB), player);
        if (!rig.Settle()) {
            state.SkipWithError("the board did not settle");
        }
        rig.ForgetCompliments(); // a record that grew without end would allocate now and then
    };
    for (int warm = 0; warm < 200; ++warm) {
        reshuffleIfStuck();
        playOneMove();
    }

    const std::uint64_t allocationsBefore = Testing::AllocationCount();
    std::uint64_t reshuffleAllocations = 0;
    std::int64_t moves = 0;
    for (auto _ : state) {
        if (board.PossibleSwaps().empty()) {
            state.PauseTiming();
            const std::uint64_t before = Testing::AllocationCount();
            reshuffleIfStuck();
            reshuffleAllocations += Testing::AllocationCount() - before;
            state.ResumeTiming();
        }
        playOneMove();
        ++moves;
    }
    const auto allocations =
        static_cast<double>(Testing::AllocationCount() - allocationsBefore - reshuffleAllocations);
    state.SetItemsProcessed(moves);
    state.counters["moves_per_second"] =
        benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
    state.counters["allocations_per_move"] = allocations / static_cast<double>(moves);
    state.counters["score"] = static_cast<double>(board.GetLocalGameState().score);
}
BENCHMARK(BM_RandomMovesToQuiet)->Unit(benchmark::kMicrosecond);
// The same over a fixed number of moves, whose instruction count under a profiler such as
// callgrind is the same from run to run, however loaded the machine.
BENCHMARK(BM_RandomMovesToQuiet)->Iterations(20'000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
