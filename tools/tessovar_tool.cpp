// Developer tool: prints facts about positions (keys, move counts, evaluation terms, exchange
// values, benchmark figures) so that the engine itself can keep exactly its protocol.
#include <cinttypes>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/tables.h"
#include "board/zobrist.h"
#include "eval/evaluation_trace.h"
#include "eval/evaluator.h"
#include "network/accumulator.h"
#include "network/embedded_network.h"
#include "network/kernels.h"
#include "search/process_clock.h"
#include "tools/input_checks.h"
#include "tools/plain_perft.h"
#include "uci/benchmark.h"

using namespace tessovar;
using tool::Refusal;

namespace {

// From depth 14 on the start position's count no longer fits in 64 bits.
constexpr int MAX_PERFT_DEPTH = 13;
// The search's iteration limit.
constexpr int MAX_BENCH_DEPTH = 100;
// As many threads as the engine's option allows, and more for machines with more cores.
constexpr int MAX_BENCH_THREADS = 64;
// Depths at which each search's benchmark takes a second or two.
constexpr int CLASSIC_BENCH_DEPTH = 9;
constexpr int MODERN_BENCH_DEPTH = 12;
// The engine's Hash option allows the same sizes; the 32-bit build's table stops at 1024 MB,
// and a larger request would be reported but not used.
constexpr int MAX_HASH_MEGABYTES = sizeof(void*) < 8 ? 1024 : 4096;

const char* const USAGE =
    "usage: tessovar-tool [--chess960] key FEN\n"
    "       tessovar-tool [--chess960] perft FEN DEPTH [divide]\n"
    "       tessovar-tool [--chess960] eval FEN\n"
    "       tessovar-tool [--chess960] see FEN MOVE\n"
    "       tessovar-tool [--chess960] neteval FEN [NETWORK_FILE]\n"
    "       tessovar-tool bench [--search classic|modern [--network|--hand-written]] [--threads N] "
    "[DEPTH "
    "[HASH_MB]]\n"
    "A FEN is one argument: put it in quotes.\n"
    "--chess960 reads FENs and moves as the engine does with UCI_Chess960 on:\n"
    "X-FEN or Shredder-FEN castling fields, castling as the king taking its rook.\n"
    "--search modern benchmarks the modern search (by default depth 12) instead of the\n"
    "classic one (depth 9); each has its own node total, on one thread. --network has the\n"
    "modern search evaluate with the built-in network, --hand-written with its hand-written\n"
    "evaluation; without either, as the option \"Use Network\" is by default.\n"
    "--threads N searches the modern search on N threads and reports the wall-clock time.\n";

// Set by a leading --chess960: every FEN the commands read is then a Chess960 position.
bool chess960Mode = false;

Board boardFrom(const std::string& fen) {
    Board board;
    board.chess960 = chess960Mode;
    board.setFen(fen);
    return board;
}

int keyCommand(const std::vector<std::string>& args) {
    Board board = boardFrom(tool::fenArgument(args, 0, chess960Mode));
    tool::noMoreArguments(args, 1);
    std::printf("%016" PRIx64 "\n", static_cast<std::uint64_t>(board.getKey()));
    return 0;
}

int perftCommand(const std::vector<std::string>& args) {
    Board board = boardFrom(tool::fenArgument(args, 0, chess960Mode));
    if (args.size() < 2) throw Refusal("no depth given");
    const int depth = tool::numberArgument(args[1], "depth", 1, MAX_PERFT_DEPTH);
    if (args.size() > 2 && args[2] != "divide")
        throw Refusal("unknown flag '" + args[2] + "' (the only one is divide)");
    tool::noMoreArguments(args, 3);
    const bool divide = args.size() > 2;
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
    const Board board = boardFrom(tool::fenArgument(args, 0, chess960Mode));
    tool::noMoreArguments(args, 1);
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
    const Board board = boardFrom(tool::fenArgument(args, 0, chess960Mode));
    if (args.size() < 2) throw Refusal("no move given");
    const Move move = tool::legalMove(board, args[1]);
    tool::noMoreArguments(args, 2);
    // The exchange is valued from the squares alone, as the search asks for it.
    std::printf("%d\n",
                evaluator().staticExchange(board, Move{move.from, move.to, EMPTY, 0, UNSCORED}));
    return 0;
}

// The network's score of the position (the embedded network's, or that of a file), from the
// side to move's view, by a full refresh and the fastest arithmetic the processor runs.
int netevalCommand(const std::vector<std::string>& args) {
    const Board board = boardFrom(tool::fenArgument(args, 0, chess960Mode));
    tool::noMoreArguments(args, 2);
    network::LoadedNetwork file;
    const network::Network* net = nullptr;
    if (args.size() > 1) {
        file = network::loadNetworkFile(args[1]);
        if (!file) throw Refusal(file.error);
        net = file.network.get();
    } else {
        if (!network::embeddedNetwork()) throw Refusal(network::embeddedNetwork().error);
        net = network::embeddedNetwork().network.get();
    }
    std::printf("%d\n", network::evaluateBoard(*net, network::bestKernels(), board));
    return 0;
}

// Fixed-depth searches of the benchmark positions. The node total is the search's fingerprint;
// the search's own protocol lines are not shown. The modern search's report names it on its
// first line; the classic one's is as it always was.
int benchCommand(std::vector<std::string> args) {
    SearchKind search = SearchKind::CLASSIC;
    if (!args.empty() && args[0] == "--search") {
        if (args.size() < 2 || (args[1] != "classic" && args[1] != "modern"))
            throw Refusal("--search takes classic or modern");
        if (args[1] == "modern") search = SearchKind::MODERN;
        args.erase(args.begin(), args.begin() + 2);
    }
    std::optional<bool> network;
    if (search == SearchKind::MODERN && !args.empty() &&
        (args[0] == "--network" || args[0] == "--hand-written")) {
        network = args[0] == "--network";
        args.erase(args.begin());
    }
    const bool modern = search == SearchKind::MODERN;
    // The threads' scaling is in the time to depth; without the flag, one thread as always.
    int threads = 0;
    if (!args.empty() && args[0] == "--threads") {
        if (!modern) throw Refusal("--threads needs --search modern before it");
        if (args.size() < 2) throw Refusal("--threads takes a number");
        threads = tool::numberArgument(args[1], "threads", 1, MAX_BENCH_THREADS);
        args.erase(args.begin(), args.begin() + 2);
    }
    const int depth = args.size() > 0 ? tool::numberArgument(args[0], "depth", 1, MAX_BENCH_DEPTH)
                                      : (modern ? MODERN_BENCH_DEPTH : CLASSIC_BENCH_DEPTH);
    const int hash =
        args.size() > 1 ? tool::numberArgument(args[1], "hash size", 1, MAX_HASH_MEGABYTES) : 16;
    tool::noMoreArguments(args, 2);
    const BenchmarkResult result = runBenchmark(
        depth, hash, [](std::string_view) {}, search, threads > 0 ? threads : 1, network);
    const std::int64_t elapsed = threads > 0 ? result.wallMilliseconds : result.milliseconds;
    const std::int64_t ms = elapsed > 0 ? elapsed : 1;
    const std::string threadsNote = threads > 0 ? " threads " + std::to_string(threads) : "";
    std::printf("positions %zu depth %d hash %d%s%s\n", benchmarkPositions().size(), depth, hash,
                modern ? (result.network ? " search modern network" : " search modern") : "",
                threadsNote.c_str());
    std::printf("time %" PRId64 " ms\n", elapsed);
    std::printf("nps %" PRIu64 "\n", result.nodes * 1000 / static_cast<std::uint64_t>(ms));
    std::printf("nodes %" PRIu64 "\n", result.nodes);
    return 0;
}

int run(const std::string& command, const std::vector<std::string>& args) {
    if (command == "key") return keyCommand(args);
    if (command == "perft") return perftCommand(args);
    if (command == "eval") return evalCommand(args);
    if (command == "see") return seeCommand(args);
    if (command == "bench") return benchCommand(args);
    if (command == "neteval") return netevalCommand(args);
    throw Refusal("unknown command (key, perft, eval, see, bench, neteval; help lists them)");
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    if (argc > 1 && std::string(argv[1]) == "--chess960") {
        chess960Mode = true;
        ++first;
    }
    const std::string command = argc > first ? argv[first] : "";
    if (command == "help" || command == "--help" || command == "-h") {
        std::fputs(USAGE, stdout);
        return 0;
    }
    initTables();
    try {
        if (argc <= first)
            throw Refusal("no command (key, perft, eval, see, bench, neteval; help lists them)");
        return run(command, std::vector<std::string>(argv + first + 1, argv + argc));
    } catch (const Refusal& refusal) {
        std::fprintf(stderr, "tessovar-tool%s%s: %s\n", command.empty() ? "" : " ", command.c_str(),
                     refusal.what());
        return 2;
    }
}
