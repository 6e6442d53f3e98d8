#include "search/search_internal.h"

namespace tessovar {

int SimplePVSearch::qSearch(Board& board, SearchInfo& info, int alpha, int beta, int depth, int ply,
                            PvLine* pv) {
    ++nodes;
    if (stopNow()) return 0;
    if (board.isDraw() || ply > MAX_PLY - 1) return 0;

    // The evaluation reads nothing the probe gives, so it is computed first, while the
    // table's bucket, prefetched by the parent, is still on its way from memory.
    const int eval = evaluator.evaluate(board, alpha, beta);

    Move hashMove = emptyMove;
    HashData data;
    const Key key = board.getKey();
    if (services.table.get(key, data, ply)) {
        hashMove = hashMoveOf(data);
        const bool cutoff =
            data.depth >= depth && (((data.flags & LOWER_BOUND) && data.value >= beta) ||
                                    ((data.flags & UPPER_BOUND) && data.value <= alpha));
        if (cutoff && !info.firstPvMove) return data.value;
    }

    const bool inCheck = info.inCheck;
    const bool pawn7 = hasPawnOnSeventh(board);
    if (!inCheck) {
        if (eval >= beta) return beta;
        if (eval > alpha) alpha = eval;
        if (eval < alpha - (pawn7 ? 1900 : 950) && !info.firstPvMove) return alpha;
    }

    int best = eval;
    const int alpha0 = alpha;
    Move nodeBestMove = emptyMove;
    int legalCount = 0;
    const int storedDepth = depth == 0 ? 0 : -1;
    PvLine childLine;
    MoveIterator it{Unfilled{}};
    MoveBackup backup;
    for (;;) {
        Move m = nextQuiescenceMove(board, it, hashMove, inCheck);
        if (it.list->stage == STAGE_END) break;
        TESSOVAR_CHECK_MOVE(m);
        if (!makeLegalMove(board, m, backup)) continue;
        ++legalCount;
        if (!inCheck && !info.firstPvMove && depth < 0 && m.type == BAD_CAPTURE &&
            !m.sameSquares(hashMove) && !pawn7) {
            board.unmakeMove(backup);
            continue;
        }
        const bool givesCheck = board.isInCheck();
        SearchInfo child{eval, givesCheck, info.firstPvMove, m};
        const int s = -qSearch(board, child, -beta, -alpha, depth - 1, ply + 1, &childLine);
        board.unmakeMove(backup);
        if (stopNow()) return 0;
        if (s >= beta) {
            services.table.put(key, s, storedDepth, ply, LOWER_BOUND, m);
            return beta;
        }
        if (s > best) {
            if (s > alpha) {
                alpha = s;
                updatePv(pv, &childLine, m);
                nodeBestMove = m;
            }
            best = s;
        }
    }

    if (legalCount == 0 && inCheck) return ply - MATE_SCORE;
    if (alpha0 < best) {
        services.table.put(key, best, storedDepth, ply, EXACT, nodeBestMove);
    } else {
        Move none = noMove;
        services.table.put(key, best, storedDepth, ply, UPPER_BOUND, none);
    }
    return best;
}

}  // namespace tessovar
