// The quiescence search: captures, or evasions in check, from the stand-pat score.
#include "search/node_steps.h"

namespace tessovar {

namespace {

// Delta pruning: a stand-pat score this far below alpha is not searched further; twice as far
// while a pawn stands on its seventh rank, since a promotion can win that much back.
constexpr int DELTA_MARGIN = 950;
constexpr int DELTA_MARGIN_PAWN_ON_SEVENTH = 1900;

}  // namespace

// The search of captures (and of evasions when in check) below the last ply, from the static
// evaluation as the score the side to move can stand on. Depth 0 is its first ply; it goes on
// at negative depths.
int SimplePVSearch::qSearch(Board& board, SearchInfo& info, int alpha, int beta, int depth, int ply,
                            PvLine* pv) {
    ++nodes;
    if (stopNow()) return 0;
    if (board.isDraw() || ply > MAX_PLY - 1) return 0;

    // The evaluation reads nothing the probe gives, so it is computed first, while the
    // table's bucket, prefetched by the parent, is still on its way from memory.
    const int eval = staticEvaluation(board, alpha, beta);

    Move hashMove = emptyMove;
    HashData data;
    const Key key = board.getKey();
    if (services.table.get(key, data, ply)) {
        hashMove = hashMoveOf(data);
        // The first line of the principal variation is always searched, never cut by the table.
        if (cutsOff(data, depth, alpha, beta) && !info.firstPvMove) return data.value;
    }

    const bool inCheck = info.inCheck;
    const bool pawn7 = hasPawnOnSeventh(board);
    if (!inCheck) {
        // Stand pat: the side to move need not capture.
        if (eval >= beta) return beta;
        if (eval > alpha) alpha = eval;
        // Delta pruning: no capture would lift the score to alpha.
        if (eval < alpha - (pawn7 ? DELTA_MARGIN_PAWN_ON_SEVENTH : DELTA_MARGIN) &&
            !info.firstPvMove)
            return alpha;
    }

    // Intended: in check as well, the static evaluation is the score to beat, although the side
    // to move cannot stand pat there.
    int best = eval;
    const int alpha0 = alpha;
    Move nodeBestMove = emptyMove;
    int legalCount = 0;
    // Results below the first ply are stored at depth -1, which only deeper plies trust.
    const int storedDepth = depth == 0 ? 0 : -1;
    PvLine childLine;
    MoveBackup backup;
    MovePicker picker(board, hashMove, inCheck, memory, 0, evaluator);
    for (Move m; makeNextLegalMove<true>(picker, board, m, backup);) {
        ++legalCount;
        // Losing captures are skipped after the first ply, off the principal variation.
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
            // Intended: the node answers beta, although the table keeps the higher score.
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
        services.table.put(key, best, storedDepth, ply, UPPER_BOUND, noMove);
    }
    return best;
}

}  // namespace tessovar
