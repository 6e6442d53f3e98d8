#include <algorithm>

#include "search/search_internal.h"

namespace tessovar {

int SimplePVSearch::pvSearch(Board& board, SearchInfo& info, int alpha, int beta, int depth,
                             int ply, PvLine* pv) {
    if (stopNow()) return 0;
    if (depth <= 0) return qSearch(board, info, alpha, beta, 0, ply, pv);

    PvLine childLine;
    Move hashMove = emptyMove;
    HashData data;
    ++nodes;

    if (board.isDraw() || ply > MAX_PLY - 1) return 0;

    int a = std::max(alpha, ply - MATE_SCORE);
    const int b = std::min(beta, MATE_SCORE - 1 - ply);
    if (a >= b) return a;

    const Key key = board.getKey();
    if (services.table.get(key, data, ply)) hashMove = hashMoveOf(data);

    if (depth > 5 && hashMove.from == NONE && !info.inCheck) {
        pvSearch(board, info, a, b, depth - 2, ply, &childLine);
        if (services.table.get(key, data, ply)) hashMove = hashMoveOf(data);
    }

    MoveIterator it{Unfilled{}};
    MoveBackup backup;
    Move best = emptyMove;
    int legalCount = 0, quietCount = 0;
    for (;;) {
        Move m = nextMove(board, it, hashMove, info.inCheck, ply);
        if (it.list->stage == STAGE_END) break;
        TESSOVAR_CHECK_MOVE(m);
        if (!makeLegalMove(board, m, backup)) continue;
        ++legalCount;
        if (m.type == QUIET) ++quietCount;
        const bool givesCheck = board.isInCheck();
        const bool first = legalCount == 1;
        int extension, reduction;
        const bool reduced = extendOrReduce(extension, reduction, board, m, depth, quietCount,
                                            info.inCheck, givesCheck, first);
        SearchInfo child{info.eval, givesCheck, first, m};
        const int newDepth = depth - 1 + extension;
        int s;
        if (first) {
            s = -pvSearch(board, child, -b, -a, newDepth - reduction, ply + 1, &childLine);
            if (s > a && reduced)
                s = -pvSearch(board, child, -b, -a, newDepth, ply + 1, &childLine);
        } else {
            s = -zwSearch(board, child, -a, newDepth - reduction, ply + 1, &childLine, true);
            if (s > a && s < b) s = -pvSearch(board, child, -b, -a, newDepth, ply + 1, &childLine);
        }
        board.unmakeMove(backup);
        if (stopNow()) return 0;
        if (s >= b) {
            updateKillers(board, m, ply);
            updateHistory(board, m, depth);
            services.table.put(key, s, depth, ply, LOWER_BOUND, m);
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
        Move none = noMove;
        services.table.put(key, a, depth, ply, UPPER_BOUND, none);
        return a;
    }
    services.table.put(key, a, depth, ply, EXACT, best);
    return a;
}

bool SimplePVSearch::extendOrReduce(int& extension, int& reduction, const Board& board,
                                    const Move& move, int depth, int quietCount, bool inCheck,
                                    bool givesCheck, bool firstFlag) const {
    extension = 0;
    reduction = 0;
    if (inCheck) {
        extension = 1;
        return false;
    }
    if (move.type != QUIET || givesCheck) return false;
    if (isPassedPawnPush(board, move)) return false;
    if (quietCount <= 2 || depth <= 2) return false;
    reduction = 1;
    if (!firstFlag && depth > 7 && history[board.squareToPiece[move.to]][move.to] == 0)
        reduction = depth / 8 + 1;
    return true;
}

}  // namespace tessovar
