#include <algorithm>

#include "search/search_internal.h"

namespace tessovar {

namespace {

bool hasPiecesBesidesPawnsAndKings(const Board& board) {
    const Bitboard pawnsAndKings =
        board.pieceBitboards[WHITE_PAWN] | board.pieceBitboards[BLACK_PAWN] |
        board.pieceBitboards[WHITE_KING] | board.pieceBitboards[BLACK_KING];
    return (board.occupied() & ~pawnsAndKings) != 0;
}

}  // namespace

int SimplePVSearch::zwSearch(Board& board, SearchInfo& info, int beta, int depth, int ply,
                             PvLine* pv, bool allowNull) {
    if (stopNow()) return 0;
    if (depth <= 0) return qSearch(board, info, beta - 1, beta, 0, ply, pv);
    ++nodes;
    if (board.isDraw() || ply > MAX_PLY - 1) return 0;
    if (beta <= ply - MATE_SCORE) return beta;
    if (beta > MATE_SCORE - 1 - ply) return beta - 1;

    PvLine childLine;
    Move hashMove = emptyMove;
    HashData data;
    const Key key = board.getKey();
    if (services.table.get(key, data, ply)) {
        hashMove = hashMoveOf(data);
        if ((allowNull || !(data.flags & NULL_MOVE_CUT)) && data.depth >= depth &&
            (((data.flags & LOWER_BOUND) && data.value >= beta) ||
             ((data.flags & UPPER_BOUND) && data.value <= beta - 1)))
            return data.value;
    }

    if (!info.inCheck) info.eval = evaluator.evaluate(board, beta - 1, beta);

    const bool pawn7 = hasPawnOnSeventh(board);
    const bool betaInRange = beta >= -19900 && beta <= 19900;
    const bool pieces = hasPiecesBesidesPawnsAndKings(board);

    if (depth <= 3 && hashMove.from == NONE && !info.inCheck && betaInRange && !pawn7 &&
        info.move.from != NONE) {
        const int r = beta - 50 * depth - 512;
        if (info.eval < r) {
            const int q = qSearch(board, info, r - 1, r, 0, ply, pv);
            if (q < r) return q;
        }
    }

    if (allowNull && depth <= 3 && !info.inCheck && pieces && betaInRange &&
        info.eval >= beta + 250 * depth + 150)
        return info.eval - 250 * depth - 150;

    MoveBackup backup;
    if (depth >= 2 && !info.inCheck && allowNull && pieces && betaInRange &&
        info.eval >= beta - (depth > 3 ? 512 : 0)) {
        const int r = depth <= 4 ? 3 : depth / 6 + 3;
        board.makeNullMove(backup);
        services.table.prefetch(board.key);
        const int s = -zwSearch(board, info, 1 - beta, depth - r, ply + 1, &childLine, false);
        board.unmakeNullMove(backup);
        if (stopNow()) return 0;
        if (s >= beta) {
            const int v = s > 19899 ? beta : s;
            Move none = noMove;
            services.table.put(key, v, depth, ply, LOWER_BOUND + NULL_MOVE_CUT, none);
            return v;
        }
    }

    if (depth > 7 && hashMove.from == NONE && !info.inCheck && info.eval >= beta - 260) {
        zwSearch(board, info, beta, depth / 2, ply, &childLine, false);
        if (services.table.get(key, data, ply)) hashMove = hashMoveOf(data);
    }

    MoveIterator it{Unfilled{}};
    int best = -MATE_SCORE;
    int legalCount = 0, quietCount = 0;
    for (;;) {
        Move m = nextMove(board, it, hashMove, info.inCheck, ply);
        if (it.list->stage == STAGE_END) break;
        TESSOVAR_CHECK_MOVE(m);
        if (!makeLegalMove(board, m, backup)) continue;
        ++legalCount;
        const bool givesCheck = board.isInCheck();
        SearchInfo child{info.eval, givesCheck, false, m};
        const bool quiet = m.type == QUIET;
        if (quiet && depth <= 2 && !info.inCheck && !givesCheck && !pawn7 &&
            !isPassedPawnPush(board, m)) {
            const int futility = info.eval + 250 * depth + 150;
            if (futility < beta) {
                best = std::max(best, futility);
                board.unmakeMove(backup);
                continue;
            }
        }
        if (quiet) ++quietCount;
        const int extension = info.inCheck ? 1 : 0;
        int reduction = 0;
        if (quiet && !info.inCheck && !givesCheck && quietCount > 2 && depth > 2 &&
            !isPassedPawnPush(board, m)) {
            reduction = 1;
            if (depth > 7 && history[board.squareToPiece[m.to]][m.to] == 0)
                reduction = depth / 8 + 1;
        }
        int s = -zwSearch(board, child, 1 - beta, depth - 1 + extension - reduction, ply + 1,
                          &childLine, true);
        if (reduction > 0 && s >= beta)
            s = -zwSearch(board, child, 1 - beta, depth - 1 + extension, ply + 1, &childLine, true);
        board.unmakeMove(backup);
        if (stopNow()) return 0;
        if (s > best) {
            if (s >= beta) {
                updatePv(pv, &childLine, m);
                updateKillers(board, m, ply);
                updateHistory(board, m, depth);
                services.table.put(key, s, depth, ply, LOWER_BOUND, m);
                return s;
            }
            best = s;
        }
    }

    if (legalCount == 0) return info.inCheck ? ply - MATE_SCORE : 0;
    if (best == -MATE_SCORE) best = beta - 1;
    Move none = noMove;
    services.table.put(key, best, depth, ply, UPPER_BOUND, none);
    return best;
}

}  // namespace tessovar
