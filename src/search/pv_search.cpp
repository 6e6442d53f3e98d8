// The principal-variation search: the full window, nothing pruned.
#include <algorithm>

#include "search/node_steps.h"

namespace tessovar {

namespace {

// Internal iterative deepening: a principal-variation node this deep without a table move
// first searches itself two plies shallower.
constexpr int PV_IID_MIN_DEPTH = 6;
constexpr int PV_IID_REDUCTION = 2;

}  // namespace

// The search of the principal variation, with the full window (alpha, beta): the first move is
// searched with the window, the others with a zero window first and again with the full one
// when they pass alpha. Nothing is pruned here.
int SimplePVSearch::pvSearch(Board& board, SearchInfo& info, int alpha, int beta, int depth,
                             int ply, PvLine* pv) {
    if (stopNow()) return 0;
    if (depth <= 0) return qSearch(board, info, alpha, beta, 0, ply, pv);

    PvLine childLine;
    Move hashMove = emptyMove;
    HashData data;
    ++nodes;

    if (board.isDraw() || ply > MAX_PLY - 1) return 0;

    // Mate-distance pruning: the window shrinks to the scores a mate from here could have.
    int a = std::max(alpha, ply - MATE_SCORE);
    const int b = std::min(beta, MATE_SCORE - 1 - ply);
    if (a >= b) return a;

    const Key key = board.getKey();
    if (services.table.get(key, data, ply)) hashMove = hashMoveOf(data);

    // Internal iterative deepening: a shallower search finds a move to try first.
    if (depth >= PV_IID_MIN_DEPTH && hashMove.from == NONE && !info.inCheck) {
        pvSearch(board, info, a, b, depth - PV_IID_REDUCTION, ply, &childLine);
        if (services.table.get(key, data, ply)) hashMove = hashMoveOf(data);
    }

    MoveBackup backup;
    Move best = emptyMove;
    int legalCount = 0, quietCount = 0;
    MovePicker picker(board, hashMove, info.inCheck, memory, ply, evaluator);
    for (Move m; makeNextLegalMove<false>(picker, board, m, backup);) {
        ++legalCount;
        if (m.type == QUIET) ++quietCount;
        const bool givesCheck = board.isInCheck();
        const bool first = legalCount == 1;
        int extension, reduction;
        const bool reduced = extendOrReduce(extension, reduction, board, m, depth, quietCount,
                                            info.inCheck, givesCheck, first, memory);
        SearchInfo child{info.eval, givesCheck, first, m};
        const int newDepth = depth - 1 + extension;
        int s;
        if (first) {
            s = -pvSearch(board, child, -b, -a, newDepth - reduction, ply + 1, &childLine);
            // A reduced first move that passes alpha is searched again at the full depth.
            if (s > a && reduced)
                s = -pvSearch(board, child, -b, -a, newDepth, ply + 1, &childLine);
        } else {
            s = -zwSearch(board, child, -a, newDepth - reduction, ply + 1, &childLine, true);
            if (s > a && s < b) s = -pvSearch(board, child, -b, -a, newDepth, ply + 1, &childLine);
        }
        board.unmakeMove(backup);
        if (stopNow()) return 0;
        if (s >= b) {
            memory.updateKillers(board, m, ply);
            memory.updateHistory(board, m, depth);
            services.table.put(key, s, depth, ply, LOWER_BOUND, m);
            // Intended: the node answers beta, although the table keeps the higher score.
            return b;
        }
        if (s > a) {
            updatePv(pv, &childLine, m);
            best = m;
            a = s;
        }
    }

    if (legalCount == 0) return info.inCheck ? ply - MATE_SCORE : 0;
    if (alpha >= a) {
        services.table.put(key, a, depth, ply, UPPER_BOUND, noMove);
        return a;
    }
    services.table.put(key, a, depth, ply, EXACT, best);
    return a;
}

}  // namespace tessovar
