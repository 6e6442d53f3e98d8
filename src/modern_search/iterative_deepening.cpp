// The main thread's iterative deepening over the root moves, one principal variation after
// another.
#include <algorithm>

#include "modern_search/search_worker.h"

namespace tessovar::modern {

void SearchWorker::iterativeDeepening(const Board& root, std::vector<RootMove>& moves,
                                      SharedSearch& sharedSearch, ReportSink& sink) {
    board = root;
    shared = &sharedSearch;
    rootMoves = &moves;
    nodes.store(0, std::memory_order_relaxed);
    nextPoll = 0;
    completed = 0;
    nullMoveMinPly = 0;
    const SearchLimits& limits = shared->limits;
    nodeLimit = limits.nodes;

    for (int i = 0; i < MAX_PLY + STACK_OFFSET + 2; ++i) {
        stack[i] = StackEntry{};
        stack[i].ply = i - STACK_OFFSET;
    }
    StackEntry* ss = stack + STACK_OFFSET;
    ss->pliesFromNull = board.fiftyMoveCounter;

    const int maxDepth = limits.depth > 0 ? std::min(limits.depth, MAX_PLY - 1) : MAX_PLY - 1;
    const std::size_t multiPv = std::clamp<std::size_t>(
        static_cast<std::size_t>(std::max(limits.multiPV, 1)), 1, moves.size());

    for (rootDepth = 1; rootDepth <= maxDepth; ++rootDepth) {
        for (RootMove& rm : moves) rm.previousScore = rm.score;

        for (pvIndex = 0; pvIndex < multiPv; ++pvIndex) {
            selDepth = 0;
            search<ROOT>(-VALUE_INFINITE, VALUE_INFINITE, rootDepth, ss);
            // Best first among the moves of this line; the lines above keep their places.
            std::stable_sort(moves.begin() + static_cast<std::ptrdiff_t>(pvIndex), moves.end());
            if (shared->stopped.load(std::memory_order_relaxed)) break;
        }
        if (shared->stopped.load(std::memory_order_relaxed)) break;
        std::stable_sort(moves.begin(), moves.begin() + static_cast<std::ptrdiff_t>(multiPv));
        completed = rootDepth;
        reportIteration(sink, rootDepth, static_cast<int>(multiPv));

        // A mate within the asked number of moves ends "go mate".
        if (limits.mate > 0 && moves[0].score >= mateIn(2 * limits.mate - 1)) break;
        if (!shared->pondering.load(std::memory_order_relaxed) &&
            shared->time.softLimitReached(1.0))
            break;
    }
}

}  // namespace tessovar::modern
