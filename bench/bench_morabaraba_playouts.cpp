// Random Morabaraba matches played out on the rules alone, and the bot's choices timed on their own.
// A playout: every placement, move and shot a uniform pick among the legal ones, turns alternating and a
// mill's owner shooting first, until a seat is below three cows, the seat on turn cannot move, or ten moves
// were made at three against three.
#include "engine/assets/Assets.h"
#include "games/morabaraba/BotChoices.h"
#include "games/morabaraba/MorabarabaState.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace Games::Morabaraba;

namespace {

std::shared_ptr<const MorabarabaBoard> Board() {
    static const auto board = std::make_shared<const MorabarabaBoard>(
        MorabarabaBoard::FromJson(Engine::Resources::Assets::ReadJson(MorabarabaBoard::ASSET_PATH)));
    return board;
}

int Pick(std::mt19937& rng, size_t n) {
    return std::uniform_int_distribution<int>(0, static_cast<int>(n) - 1)(rng);
}

// The seat's turn: a uniform placement or move, then its shot if that made a mill. False when the match
// ends at this turn change (the seat cannot move, or ten moves at three against three).
bool RandomTurn(MorabarabaState& s, int turn, std::mt19937& rng) {
    if (!s.CanMoveAnyCow(turn) || s.ThreeCowsMoveCount() >= 10) return false;
    if (s.CurrentPhase() == Enums::Phase::Placing) {
        const auto points = s.LegalPlacements(turn);
        s.Place(turn, points[static_cast<size_t>(Pick(rng, points.size()))]);
    } else {
        const auto moves = s.LegalMoves(turn);
        s.Move(turn, moves[static_cast<size_t>(Pick(rng, moves.size()))]);
    }
    if (s.PendingShot() == turn && !s.IsOver()) {
        const auto targets = s.ShootTargets(turn);
        if (!targets.empty()) s.Shoot(turn, targets[static_cast<size_t>(Pick(rng, targets.size()))]);
    }
    return true;
}

// One match from the start; returns the steps it took. A match that runs past the cap counts as drawn.
int PlayOut(const std::shared_ptr<const MorabarabaBoard>& board, std::mt19937& rng) {
    MorabarabaState s(board, 12, 12);
    int turn = 0, steps = 0;
    for (; steps < 2000 && !s.IsOver() && RandomTurn(s, turn, rng); ++steps)
        turn = 1 - turn;
    return steps;
}

void BM_MorabarabaRandomPlayouts(benchmark::State& bench) {
    const auto board = Board();
    std::mt19937 rng(12345);
    int64_t steps = 0;
    for (auto _ : bench) {
        const int n = PlayOut(board, rng);
        benchmark::DoNotOptimize(n);
        steps += n;
    }
    bench.counters["playouts/s"] =
        benchmark::Counter(static_cast<double>(bench.iterations()), benchmark::Counter::kIsRate);
    bench.counters["steps/playout"] =
        benchmark::Counter(static_cast<double>(steps) / static_cast<double>(bench.iterations()));
}

// Positions to decide on: the states met along random playouts, with the bot's cow list for each.
struct Position {
    MorabarabaState state;
    std::vector<int> botCows;
};

std::vector<Position> Positions(Enums::Phase phase) {
    const auto board = Board();
    std::mt19937 rng(99);
    std::vector<Position> out;
    while (out.size() < 512) {
        MorabarabaState s(board, 12, 12);
        int turn = 0;
        for (int step = 0; step < 400 && !s.IsOver(); ++step) {
            if (turn == 1 && s.CurrentPhase() == phase) {
                std::vector<int> cows;
                for (int p = 1; p <= board->PointCount(); ++p)
                    if (s.OccupantOf(p) == 1) cows.push_back(p);
                out.push_back({s, cows});
            }
            if (!RandomTurn(s, turn, rng)) break;
            turn = 1 - turn;
        }
    }
    return out;
}

// The processor time of one bot decision (a placement, or a move in the moving phase).
void BM_MorabarabaBotDecision(benchmark::State& bench) {
    const auto phase = bench.range(0) == 0 ? Enums::Phase::Placing : Enums::Phase::Moving;
    const auto positions = Positions(phase);
    std::mt19937 rng(5);
    const BotChoices::Pick pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    size_t i = 0;
    for (auto _ : bench) {
        const auto& p = positions[i++ % positions.size()];
        if (phase == Enums::Phase::Placing) {
            auto choice = BotChoices::Placement(p.state, 1, 0.5f, pick);
            benchmark::DoNotOptimize(choice);
        } else {
            auto choice = BotChoices::Move(p.state, 1, p.botCows, pick);
            benchmark::DoNotOptimize(choice);
        }
    }
}

} // namespace

BENCHMARK(BM_MorabarabaRandomPlayouts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MorabarabaBotDecision)->Arg(0)->Arg(1)->ArgName("moving")->Unit(benchmark::kNanosecond);

BENCHMARK_MAIN();
