// Cost per call of the evaluation and of the static exchange over a fixed mix of positions.
#include <benchmark/benchmark.h>

#include <vector>

#include "board/board.h"
#include "board/move_list.h"
#include "eval/evaluator.h"

using namespace tessovar;

namespace {

// Times two evaluator calls over the same 16 positions. Each benchmark first parses the FEN
// strings into boards, and the second also collects their captures, so this set-up stays outside
// the timed loop. The loop then makes one call per iteration and walks its inputs round and round,
// which makes the reported time an average over the mix. Captures point into the board vector, so
// it has to stay alive and unresized while they are in use.
const char* const benchPositions[] = {
    // Openings
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2",
    "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
    "rnbqkb1r/ppp2ppp/4pn2/3p4/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4",
    "rnbqkb1r/pp3ppp/4pn2/2pp4/2PP4/2N1PN2/PP3PPP/R1BQKB1R w KQkq c6 0 5",
    // Middlegames
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8",
    "r2q1rk1/1b1nbppp/p2ppn2/1p6/3NPP2/1BN1B3/PPP1Q1PP/2KR3R w - - 0 12",
    "2rq1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PNBPN2/PB3PPP/2RQ1RK1 w - - 0 11",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "3r1rk1/pp3ppp/2n1b3/q1pp4/8/2PBPN2/P1Q2PPP/R4RK1 b - - 1 15",
    // Endgames
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    "8/5pk1/6p1/3R4/7P/6P1/r4PK1/8 b - - 0 40",
    "8/8/4k3/3p4/3P4/4K3/8/8 w - - 0 1",
    "8/1b4k1/6p1/3N3p/7P/6P1/5PK1/8 w - - 0 45",
};

std::vector<Board> benchBoards() {
    std::vector<Board> boards;
    for (const char* fen : benchPositions) {
        boards.emplace_back();
        boards.back().setFen(fen);
    }
    return boards;
}

struct Capture {
    const Board* board;
    Move move;
};

// Every pseudo-legal move of the side to move that lands on an enemy piece.
std::vector<Capture> benchCaptures(const std::vector<Board>& boards) {
    std::vector<Capture> captures;
    for (const Board& board : boards) {
        MoveIterator it;
        board.generateAllMoves(it, board.sideToMove);
        for (std::uint64_t i = 0; i < it.list->size; ++i) {
            const Move& m = it.list->moves[i];
            // An en-passant capture lands on an empty square, so this test leaves it out, as it
            // does standard castling.
            if (board.squareToPiece[m.to] != EMPTY) captures.push_back({&board, m});
        }
    }
    return captures;
}

// Built on the first call, which both benchmarks make before their loop, so construction is not
// timed; later calls return the same instance.
const Evaluator& benchEvaluator() {
    static const Evaluator instance;
    return instance;
}

void evaluateFullWindow(benchmark::State& state) {
    const std::vector<Board> boards = benchBoards();
    const Evaluator& evaluator = benchEvaluator();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(evaluator.evaluate(boards[i], -20000, 20000));
        // The comparison wraps the index without a division in the timed code: with 16 boards, i
        // goes from 15 to 16 and becomes 0.
        if (++i == boards.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["positions"] = static_cast<double>(boards.size());
}
BENCHMARK(evaluateFullWindow);

void staticExchangeOfCaptures(benchmark::State& state) {
    const std::vector<Board> boards = benchBoards();
    const std::vector<Capture> captures = benchCaptures(boards);
    const Evaluator& evaluator = benchEvaluator();
    // The loop would read captures[0] of an empty vector, so the error is reported and the
    // function returns first.
    if (captures.empty()) {
        state.SkipWithError("no captures in the positions");
        return;
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(evaluator.staticExchange(*captures[i].board, captures[i].move));
        if (++i == captures.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["captures"] = static_cast<double>(captures.size());
}
BENCHMARK(staticExchangeOfCaptures);

}  // namespace
