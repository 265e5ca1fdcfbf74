// Random Snakes and Ladders matches played out on the rules alone: every roll a uniform die, the jumps
// applied after every walk, until a pawn reaches the last square. The presets take turns.
#include "engine/assets/Assets.h"
#include "games/snakes_and_ladders/SnakeLadderState.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace Games::SnakeAndLadder;

namespace {

std::shared_ptr<const SnakeLadderBoard> Board() {
    static const auto board = std::make_shared<const SnakeLadderBoard>(
        SnakeLadderBoard::FromJson(Engine::Resources::Assets::ReadJson(SnakeLadderBoard::ASSET_PATH)));
    return board;
}

// One match from the start; returns the rolls it took.
int PlayOut(const std::shared_ptr<const SnakeLadderBoard>& board, const std::string& preset, int players,
            std::mt19937& rng) {
    std::uniform_int_distribution<int> die(1, 6);
    SnakeLadderState state(board, preset, players);
    int seat = 0, rolls = 0;
    while (!state.IsOver()) {
        const int n = die(rng);
        ++rolls;
        const auto move = state.LegalMove(seat, n);
        state.Apply(move);
        if (move.Type == SnakeLadderMove::Kind::Walk) state.ApplyJumps();
        if (!move.RollsAgain) seat = state.NextSeat(seat);
    }
    return rolls;
}

void BM_SnakesRandomPlayouts(benchmark::State& bench) {
    const int players = static_cast<int>(bench.range(0));
    const auto board = Board();
    std::mt19937 rng(12345);
    int64_t rolls = 0;
    size_t next = 0;
    for (auto _ : bench) {
        const auto& preset = board->Presets()[next++ % board->Presets().size()].Id;
        const int r = PlayOut(board, preset, players, rng);
        benchmark::DoNotOptimize(r);
        rolls += r;
    }
    bench.counters["playouts/s"] =
        benchmark::Counter(static_cast<double>(bench.iterations()), benchmark::Counter::kIsRate);
    bench.counters["rolls/playout"] =
        benchmark::Counter(static_cast<double>(rolls) / static_cast<double>(bench.iterations()));
}

} // namespace

BENCHMARK(BM_SnakesRandomPlayouts)->Arg(2)->Arg(4)->ArgName("players")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
