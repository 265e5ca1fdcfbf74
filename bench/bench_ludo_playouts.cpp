// Random Ludo matches played out on the rules alone: every roll a uniform die, every choice a uniform pick
// among the legal moves, until a seat has four tokens on its goal.
#include "engine/assets/Assets.h"
#include "games/ludo/LudoState.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace Games::Ludo;

namespace {

std::shared_ptr<const LudoBoard> Board() {
    static const auto board = std::make_shared<const LudoBoard>(
        LudoBoard::FromJson(Engine::Resources::Assets::ReadJson(LudoBoard::ASSET_PATH)));
    return board;
}

// One match from the start; returns the rolls it took.
int PlayOut(const std::shared_ptr<const LudoBoard>& board, int players, std::mt19937& rng) {
    std::uniform_int_distribution<int> die(1, 6);
    LudoState state(board, players);
    int rolls = 0;
    while (!state.IsOver()) {
        const int n = die(rng);
        ++rolls;
        const auto moves = state.LegalMoves(state.Turn(), n);
        if (!moves.empty()) state.Apply(moves[std::uniform_int_distribution<int>(0, moves.size() - 1)(rng)]);
        if (!state.IsOver()) state.EndTurn(n);
    }
    return rolls;
}

void BM_LudoRandomPlayouts(benchmark::State& bench) {
    const int players = static_cast<int>(bench.range(0));
    const auto board = Board();
    std::mt19937 rng(12345);
    int64_t rolls = 0;
    for (auto _ : bench) {
        const int r = PlayOut(board, players, rng);
        benchmark::DoNotOptimize(r);
        rolls += r;
    }
    bench.counters["playouts/s"] =
        benchmark::Counter(static_cast<double>(bench.iterations()), benchmark::Counter::kIsRate);
    bench.counters["rolls/playout"] =
        benchmark::Counter(static_cast<double>(rolls) / static_cast<double>(bench.iterations()));
}

} // namespace

BENCHMARK(BM_LudoRandomPlayouts)->Arg(2)->Arg(4)->ArgName("players")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
