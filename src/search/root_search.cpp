// One iteration's search of the root moves, each root move's search, and their order.
#include <algorithm>
#include <utility>

#include "search/node_steps.h"

namespace tessovar {

namespace {

// A search is this old in milliseconds before it reports the root move it is on.
constexpr std::int64_t CURRENT_MOVE_REPORT_MS = 1500;

}  // namespace

int SimplePVSearch::rootSearch(Board& board, SearchInfo& info, int alpha, int beta, int depth,
                               int ply, PvLine* line) {
    PvLine childLine;
    const bool inCheck = info.inCheck;
    MoveList& list = *rootIterator.list;
    // Sorting has to come before the reset below, because it still uses the scores left by the
    // previous call to bring that call's best move to the front.
    sortRootMoves();
    list.index = 0;
    for (std::size_t i = 0; i < list.size; ++i) list.moves[i].score = -MATE_SCORE;

    int searched = 0, quietCount = 0;
    MoveBackup backup;
    for (std::size_t i = 0; i < list.size; ++i) {
        Move& m = list.moves[i];
        const NodeCount before = nodes;
        if (!makeLegalMove(board, m, backup)) continue;
        if (m.type == QUIET) ++quietCount;
        const int s =
            searchRootMove(board, info, m, alpha, beta, depth, ply, quietCount, &childLine);
        board.unmakeMove(backup);
        // The count covers the move's whole subtree, any repeated search included, and adds up
        // over calls. It serves as the sort key for moves that have no score of their own.
        rootNodeCounts[i] += nodes - before;
        // Intended: the first iteration ignores a stop and goes on, its moves' subtrees then
        // returning 0 at once, so that there is always a move to answer with.
        if (stopNow() && depth > 1) return 0;
        if (s >= beta) return beta;
        if (s > alpha) {
            // Only the latest move to raise alpha keeps a real score. If A scores 25 and B then
            // 40, A drops back to -MATE_SCORE, so the final sort puts B first and ranks A by its
            // nodes.
            for (std::size_t j = 0; j < list.size; ++j) list.moves[j].score = -MATE_SCORE;
            m.score = s;
            updatePv(line, &childLine, m);
            alpha = s;
        }
        ++searched;
        if (timeManager->elapsedMs() > CURRENT_MOVE_REPORT_MS) reportCurrentMove(m, searched);
    }
    sortRootMoves();
    list.index = 0;
    if (searched == 0) return inCheck ? ply - MATE_SCORE : 0;
    // When no move raised alpha, this is the bound passed in, which MultiPv::searchIteration takes
    // as a failed window and searches again with the full one.
    return alpha;
}

// Expects the move already made on the board, so the check test is about the opponent's king.
int SimplePVSearch::searchRootMove(Board& board, const SearchInfo& info, const Move& move,
                                   int alpha, int beta, int depth, int ply, int quietCount,
                                   PvLine* childLine) {
    const bool givesCheck = board.isInCheck();
    int extension, reduction;
    extendOrReduce(extension, reduction, board, move, depth, quietCount, info.inCheck, givesCheck,
                   false, memory);
    SearchInfo child{info.eval, givesCheck, false, move};
    const int newDepth = depth - 1 + extension;
    // Even the first root move starts with a zero window. At depth 8 with no extension and a
    // reduction of 1, it is tried at depth 6, and at 7 with the full window if it passes alpha.
    const int s = -zwSearch(board, child, -alpha, newDepth - reduction, ply + 1, childLine, true);
    if (s <= alpha) return s;
    return -pvSearch(board, child, -beta, -alpha, newDepth, ply + 1, childLine);
}

void SimplePVSearch::sortRootMoves() {
    MoveList& list = *rootIterator.list;
    const auto n = static_cast<std::size_t>(list.size);
    auto bubble = [&](auto later_is_larger) {
        for (bool swapped = true; swapped;) {
            swapped = false;
            for (std::size_t i = 1; i < n; ++i) {
                if (later_is_larger(i)) {
                    std::swap(list.moves[i - 1], list.moves[i]);
                    std::swap(rootNodeCounts[i - 1], rootNodeCounts[i]);
                    swapped = true;
                }
            }
        }
    };
    // The second pass swaps only on a strictly higher score, so moves of equal score stay in
    // node-count order.
    bubble([&](std::size_t i) { return rootNodeCounts[i] > rootNodeCounts[i - 1]; });
    bubble([&](std::size_t i) { return list.moves[i].score > list.moves[i - 1].score; });
}

}  // namespace tessovar
