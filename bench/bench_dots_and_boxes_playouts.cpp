// Random Dots and Boxes matches played out on the rules alone, on the shipped grid: the seat on turn draws
// a line picked uniformly among the undrawn ones, until every line is drawn.
#include "engine/assets/Assets.h"
#include "games/dots_and_boxes/DotsAndBoxesState.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace Games::DotsAndBoxes;

namespace {

std::shared_ptr<const DotsAndBoxesBoard> Board() {
    static const auto board = std::make_shared<const DotsAndBoxesBoard>(
        DotsAndBoxesBoard::FromJson(Engine::Resources::Assets::ReadJson(DotsAndBoxesBoard::ASSET_PATH)));
    return board;
}

// One match from the empty grid; returns the boxes of seat 0.
int PlayOut(const std::shared_ptr<const DotsAndBoxesBoard>& board, std::mt19937& rng) {
    DotsAndBoxesState state(board);
    while (!state.IsOver()) {
        const int seat = state.Turn();
        const auto moves = state.LegalMoves(seat);
        state.Apply(seat, moves[std::uniform_int_distribution<size_t>(0, moves.size() - 1)(rng)]);
    }
    return state.Score(0);
}

void BM_DotsAndBoxesRandomPlayouts(benchmark::State& bench) {
    const auto board = Board();
    std::mt19937 rng(12345);
    int64_t boxes = 0;
    for (auto _ : bench) {
        const int won = PlayOut(board, rng);
        benchmark::DoNotOptimize(won);
        boxes += won;
    }
    bench.counters["playouts/s"] =
        benchmark::Counter(static_cast<double>(bench.iterations()), benchmark::Counter::kIsRate);
    bench.counters["seat0 boxes/playout"] =
        benchmark::Counter(static_cast<double>(boxes) / static_cast<double>(bench.iterations()));
    bench.SetLabel(std::to_string(board->RowsCount()) + "x" + std::to_string(board->ColumnsCount()) + " dots, " +
                   std::to_string(board->LineCount()) + " lines");
}

} // namespace

BENCHMARK(BM_DotsAndBoxesRandomPlayouts)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
