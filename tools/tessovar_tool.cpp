// Developer tool: prints facts about positions (keys, move counts, evaluation terms, exchange
// values, benchmark figures) so that the engine itself can keep exactly its protocol.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/tables.h"
#include "board/zobrist.h"
#include "eval/evaluation_trace.h"
#include "eval/evaluator.h"
#include "search/process_clock.h"
#include "tools/plain_perft.h"
#include "uci/benchmark.h"
#include "uci/line_output.h"

using namespace tessovar;

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: tessovar-tool key FEN\n"
                 "       tessovar-tool perft FEN DEPTH [divide]\n"
                 "       tessovar-tool eval FEN\n"
                 "       tessovar-tool see FEN MOVE\n"
                 "       tessovar-tool bench [DEPTH [HASH_MB]]\n");
    return 2;
}

int keyCommand(const std::vector<std::string>& args) {
    if (args.size() < 1) return usage();
    Board board;
    board.setFen(args[0]);
    std::printf("%016" PRIx64 "\n", static_cast<std::uint64_t>(board.getKey()));
    return 0;
}

int perftCommand(const std::vector<std::string>& args) {
    if (args.size() < 2) return usage();
    Board board;
    board.setFen(args[0]);
    const int depth = std::atoi(args[1].c_str());
    const bool divide = args.size() > 2 && args[2] == "divide";
    const auto start = processClockMicros();
    std::uint64_t total;
    if (divide) {
        total = plainPerftDivide(board, depth, [](const Move& m, std::uint64_t n) {
            std::printf("%s %" PRIu64 "\n", Board::moveToText(m).c_str(), n);
        });
    } else {
        total = plainPerft(board, depth);
    }
    const double seconds = static_cast<double>(processClockMicros() - start) / 1e6;
    std::printf("%" PRIu64 "\n", total);
    std::fprintf(stderr, "time %.3f s, %.0f leaves per second\n", seconds,
                 seconds > 0 ? static_cast<double>(total) / seconds : 0.0);
    return 0;
}

// The evaluator is about 110 KB: static rather than on the stack.
const Evaluator& evaluator() {
    static const Evaluator instance;
    return instance;
}

// The first line is the score alone, so that scripts can read it; the terms follow, each
// side's own values per colour and the two first steps from the side to move's view.
int evalCommand(const std::vector<std::string>& args) {
    if (args.size() < 1) return usage();
    Board board;
    board.setFen(args[0]);
    const EvaluationTerms terms = traceEvaluation(evaluator(), board);
    const Color us = terms.sideToMove;
    const Color them = ~us;
    std::printf("%d\n", terms.total);
    std::printf("side to move %s\n", us == WHITE ? "white" : "black");
    std::printf("phase %d\n", terms.phase);
    std::printf("material and piece-square %d\n",
                terms.materialAndPieceSquare[us] - terms.materialAndPieceSquare[them]);
    std::printf("bishop pair %d\n", terms.bishopPair[us] - terms.bishopPair[them]);
    for (Color c : {WHITE, BLACK})
        std::printf("pawns %s %d\n", c == WHITE ? "white" : "black", terms.pawns[c]);
    for (Color c : {WHITE, BLACK})
        std::printf("mobility %s %d\n", c == WHITE ? "white" : "black", terms.mobility[c]);
    for (Color c : {WHITE, BLACK})
        std::printf("king attack %s %d\n", c == WHITE ? "white" : "black", terms.kingAttack[c]);
    if (terms.lazyCutOff) std::printf("lazy cut-off: pawns and activity left out\n");
    return 0;
}

int seeCommand(const std::vector<std::string>& args) {
    if (args.size() < 2) return usage();
    const std::string& text = args[1];
    const Square from = text.size() >= 4 ? squareFromText(text[0], text[1]) : NONE;
    const Square to = text.size() >= 4 ? squareFromText(text[2], text[3]) : NONE;
    if (from == NONE || to == NONE) {
        std::fprintf(stderr, "see: '%s' names no move\n", text.c_str());
        return 2;
    }
    Board board;
    board.setFen(args[0]);
    std::printf("%d\n", evaluator().staticExchange(board, Move{from, to, EMPTY, 0, UNSCORED}));
    return 0;
}

// Fixed-depth searches of the benchmark positions. The node total is the search's fingerprint;
// the search's own protocol lines are not shown.
int benchCommand(const std::vector<std::string>& args) {
    const int depth = args.size() > 0 ? std::atoi(args[0].c_str()) : 9;
    const int hash = args.size() > 1 ? std::atoi(args[1].c_str()) : 16;
    setLineSink([](std::string_view) {});
    const BenchmarkResult result = runBenchmark(depth, hash < 1 ? 1 : hash);
    setLineSink(nullptr);
    const std::int64_t ms = result.milliseconds > 0 ? result.milliseconds : 1;
    std::printf("positions %zu depth %d hash %d\n", benchmarkPositions().size(), depth, hash);
    std::printf("time %" PRId64 " ms\n", result.milliseconds);
    std::printf("nps %" PRIu64 "\n", result.nodes * 1000 / static_cast<std::uint64_t>(ms));
    std::printf("nodes %" PRIu64 "\n", result.nodes);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    initTables();
    const std::string command = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "key") return keyCommand(args);
    if (command == "perft") return perftCommand(args);
    if (command == "eval") return evalCommand(args);
    if (command == "see") return seeCommand(args);
    if (command == "bench") return benchCommand(args);
    return usage();
}
