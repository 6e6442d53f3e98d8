// Cost of the network: an evaluation from an up-to-date accumulator, a move's incremental
// update, and the search's pattern (push, evaluate, pop), each with the plain and the AVX2
// arithmetic, beside the hand-written evaluation (evaluateFullWindow in eval_bench.cpp) of the
// same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "board/board.h"
#include "network/accumulator.h"
#include "network/accumulator_stack.h"
#include "network/embedded_network.h"
#include "network/kernels.h"

using namespace tessovar;
using namespace tessovar::network;

namespace {

struct Step {
    Board before;
    Move move;
};

// The positions and moves of a few random games from ordinary starts: 400 steps.
const std::vector<Step>& benchSteps() {
    static const std::vector<Step> steps = [] {
        std::vector<Step> out;
        std::uint64_t state = 12345;
        for (const char* fen :
             {START_FEN, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
              "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
              "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"}) {
            Board board;
            board.setFen(fen);
            for (int ply = 0; ply < 100; ++ply) {
                MoveIterator it;
                board.generateAllMoves(it, board.sideToMove);
                std::vector<Move> legal;
                for (std::size_t i = 0; i < it.list->size; ++i) {
                    MoveBackup backup;
                    board.makeMove(it.list->moves[i], backup);
                    if (!board.isNotLegal()) legal.push_back(it.list->moves[i]);
                    board.unmakeMove(backup);
                }
                if (legal.empty()) break;
                state = state * 6364136223846793005ull + 1442695040888963407ull;
                const Move m = legal[(state >> 33) % legal.size()];
                out.push_back({board, m});
                MoveBackup backup;
                board.makeMove(m, backup);
            }
        }
        return out;
    }();
    return steps;
}

const Kernels* kernelsOf(benchmark::State& state) {
    const Kernels* kernels = state.range(0) ? avx2Kernels() : &plainKernels();
    if (!kernels) state.SkipWithError("no AVX2 on this processor or build");
    return kernels;
}

const Network& benchNetwork() {
    return *embeddedNetwork().network;
}

void networkEvaluate(benchmark::State& state) {
    const Kernels* kernels = kernelsOf(state);
    if (!kernels) return;
    std::vector<Accumulator> accumulators(benchSteps().size());
    for (std::size_t i = 0; i < accumulators.size(); ++i)
        refreshAccumulator(benchNetwork(), *kernels, benchSteps()[i].before, accumulators[i]);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(evaluateAccumulator(benchNetwork(), *kernels, accumulators[i],
                                                     benchSteps()[i].before.sideToMove));
        if (++i == accumulators.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(kernels->name);
}
BENCHMARK(networkEvaluate)->Arg(0)->Arg(1);

void networkIncrementalUpdate(benchmark::State& state) {
    const Kernels* kernels = kernelsOf(state);
    if (!kernels) return;
    std::vector<Accumulator> accumulators(benchSteps().size());
    std::vector<FeatureChange> changes;
    for (std::size_t i = 0; i < accumulators.size(); ++i) {
        refreshAccumulator(benchNetwork(), *kernels, benchSteps()[i].before, accumulators[i]);
        changes.push_back(moveFeatures(benchSteps()[i].before, benchSteps()[i].move));
    }
    Accumulator out;
    std::size_t i = 0;
    for (auto _ : state) {
        applyChange(benchNetwork(), *kernels, accumulators[i], changes[i], out);
        benchmark::DoNotOptimize(out);
        if (++i == accumulators.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(kernels->name);
}
BENCHMARK(networkIncrementalUpdate)->Arg(0)->Arg(1);

// What a search node costs the network: the move's change worked out from the board, the
// update, the evaluation, and the pop.
void networkPushEvaluatePop(benchmark::State& state) {
    const Kernels* kernels = kernelsOf(state);
    if (!kernels) return;
    AccumulatorStack stack(benchNetwork(), *kernels);
    std::vector<Board> after;
    for (const Step& step : benchSteps()) {
        after.push_back(step.before);
        MoveBackup backup;
        after.back().makeMove(step.move, backup);
    }
    // Every push starts from the same root: the work is that of each move's update whichever
    // position the root holds, and the root is never refreshed inside the timing.
    stack.reset(benchSteps()[0].before);
    std::size_t i = 0;
    for (auto _ : state) {
        stack.push(benchSteps()[i].before, benchSteps()[i].move);
        benchmark::DoNotOptimize(stack.evaluate(after[i]));
        stack.pop();
        if (++i == after.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(kernels->name);
}
BENCHMARK(networkPushEvaluatePop)->Arg(0)->Arg(1);

}  // namespace
