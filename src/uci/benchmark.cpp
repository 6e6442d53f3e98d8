// The benchmark's positions and its fixed-depth searches of them on an engine of its own.
#include "uci/benchmark.h"

#include <chrono>
#include <string>

#include "search/process_clock.h"
#include "uci/engine.h"

namespace tessovar {

// Keeps the positions in a list built on first use, then runs one engine over them in order,
// adding up nodes and two kinds of time. The engine is configured once, before the loop; each
// position then gets a new game, its own limits and a search that hands back its node count.
// Changing, adding or removing a position alters the total, so totals compare only between runs
// over the same list at the same depth and settings.
const std::vector<std::string>& benchmarkPositions() {
    static const std::vector<std::string> positions = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
        "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
        "rnbqkb1r/pppppppp/5n2/8/2PP4/8/PP2PPPP/RNBQKBNR b KQkq c3 0 2",
        "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 w kq - 6 5",
        "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
        "rnbqkb1r/pp3ppp/4pn2/2pp4/2PP4/2N2N2/PP2PPPP/R1BQKB1R w KQkq - 0 5",
        "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 w - - 1 13",
        "2rq1rk1/pp1bppbp/3p1np1/4n3/3NP2P/1BN1BP2/PPPQ2P1/2KR3R w - - 1 13",
        "r1bq1rk1/pp2bppp/2n1pn2/2pp4/2PP4/2N1PN2/PP2BPPP/R1BQ1RK1 w - - 0 8",
        "rnb1kbnr/pp1p1pp1/4p2p/q1p5/5B1P/3P1N2/PPP1PPP1/RN1QKB1R w KQkq - 0 5",
        "rnbqkbnr/ppp2p1p/4p3/6p1/3p4/N4PPB/PPPPP2P/R1BQK1NR w KQkq - 0 5",
        "rnbqk2r/p1ppppbp/1p4pn/6N1/8/P1N5/1PPPPPPP/R1BQKB1R w KQkq - 0 5",
        "1nbqkb1r/rppppp1p/6pn/pB6/5P2/4P3/PPPPK1PP/RNBQ2NR w k - 0 5",
        "r1bqkbnr/pp1ppppp/n1p5/8/1P6/7N/P1PPPPPP/RNBQKB1R w KQkq - 0 4",
        "r2q1rk1/ppp2ppp/2n1bn2/2b1p3/4P3/2NP1N2/PPPBBPPP/R2Q1RK1 w - - 4 8",
        "3r1rk1/p4ppp/1qp1b3/2b1p3/4P3/1BN2Q1P/PPP3P1/R4R1K w - - 0 18",
        "r1bq1rk1/ppp1nppp/3p4/3Pp3/1bP1P3/2N2N2/PP3PPP/R1BQKB1R w KQ - 1 7",
        "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1",
        "8/5pk1/6p1/8/8/6P1/5PK1/8 w - - 0 1",
        "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
        "2r3k1/pp3ppp/8/8/8/8/PP3PPP/2R3K1 w - - 0 1",
        "8/8/1k6/8/8/8/6Q1/K7 w - - 0 1",
        "8/3K4/2p5/p2b4/P7/1k6/8/8 b - - 0 1",
        "8/8/4kpp1/3p4/p6P/2B4b/6P1/6K1 w - - 0 1",
        "5k2/7R/4P2p/5K2/p1r2P1p/8/8/8 b - - 0 1",
    };
    return positions;
}

BenchmarkResult runBenchmark(int depth, int hashMegabytes, const LineWriter& out, SearchKind search,
                             int threads, std::optional<bool> network) {
    // The engine relies on the process-wide tables, so initTables must have run before this call.
    Engine engine(out);
    SearchAgent& agent = engine.agent;
    // Not the option's default, the processors online: the fingerprint is one thread's.
    agent.threadCount = threads;
    // Otherwise the option's default, which the engine has applied.
    if (network) agent.useNetwork = *network;
    agent.hashSize = static_cast<std::uint64_t>(hashMegabytes);
    agent.chosenSearch = search;
    agent.followSearchChoice();
    agent.resizeHashTable();
    // The depth is given twice: the modern search reads it from this line, the classic one takes
    // it from the limits set in the loop.
    agent.goLine = "go depth " + std::to_string(depth);
    BenchmarkResult result;
    // Stays false for the classic search even when the caller passes true for the network.
    result.network = search == SearchKind::MODERN && agent.useNetwork;
    for (const std::string& fen : benchmarkPositions()) {
        // The new game comes first, so that what one search left behind does not alter the next
        // one's count.
        agent.newGame();
        agent.setFenPosition(fen);
        // Fixed depth also keeps the classic search free of any strength limit.
        agent.limits.searchMode = FIXED_DEPTH;
        agent.limits.depth = depth;
        const std::int64_t start = getTimeMs();
        const auto wallStart = std::chrono::steady_clock::now();
        result.nodes += agent.searchNow().nodes;
        result.milliseconds += getTimeMs() - start;
        // Each search is cut to whole milliseconds before it is added, so thirty searches of 2.9
        // ms count as 60, not 87.
        result.wallMilliseconds += std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::steady_clock::now() - wallStart)
                                       .count();
    }
    return result;
}

}  // namespace tessovar
