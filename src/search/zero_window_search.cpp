// The zero-window search of the nodes off the principal variation, with its prunings.
#include <algorithm>
#include <cstdlib>

#include "search/node_steps.h"

namespace tessovar {

namespace {

// Razoring: at the last plies, a static evaluation this far below beta is checked by the
// quiescence search alone.
constexpr int RAZOR_MAX_DEPTH = 3;
constexpr int RAZOR_MARGIN = 512;
constexpr int RAZOR_MARGIN_PER_PLY = 50;

// Reverse futility and futility pruning: at the last plies, a node or a quiet move is given up
// when the evaluation is this far from beta.
constexpr int REVERSE_FUTILITY_MAX_DEPTH = 3;
constexpr int FUTILITY_MAX_DEPTH = 2;
constexpr int FUTILITY_MARGIN = 150;
constexpr int FUTILITY_MARGIN_PER_PLY = 250;

// Null move: the side to move passes, and the reply is searched this much shallower. Above
// NULL_MOVE_MARGIN_DEPTH it is also tried when the evaluation is a little below beta.
constexpr int NULL_MOVE_MIN_DEPTH = 2;
constexpr int NULL_MOVE_MARGIN_DEPTH = 3;
constexpr int NULL_MOVE_MARGIN = 512;
constexpr int NULL_MOVE_REDUCTION = 3;
constexpr int NULL_MOVE_SHORT_DEPTH = 4;
constexpr int NULL_MOVE_DEPTH_PER_EXTRA_PLY = 6;

// Internal iterative deepening: a node this deep without a table move first searches itself
// at half the depth, unless the evaluation is far below beta.
constexpr int IID_MIN_DEPTH = 8;
constexpr int IID_MARGIN = 260;

constexpr int futilityMargin(int depth) {
    return FUTILITY_MARGIN + FUTILITY_MARGIN_PER_PLY * depth;
}

constexpr int nullMoveReduction(int depth) {
    return depth <= NULL_MOVE_SHORT_DEPTH
               ? NULL_MOVE_REDUCTION
               : depth / NULL_MOVE_DEPTH_PER_EXTRA_PLY + NULL_MOVE_REDUCTION;
}

bool hasPiecesBesidesPawnsAndKings(const Board& board) {
    const Bitboard pawnsAndKings =
        board.pieceBitboards[WHITE_PAWN] | board.pieceBitboards[BLACK_PAWN] |
        board.pieceBitboards[WHITE_KING] | board.pieceBitboards[BLACK_KING];
    return (board.occupied() & ~pawnsAndKings) != 0;
}

}  // namespace

// The search of the nodes off the principal variation, with the window (beta - 1, beta): it
// only has to show that the score is at least beta or below it, so it prunes and reduces.
int SimplePVSearch::zwSearch(Board& board, SearchInfo& info, int beta, int depth, int ply,
                             PvLine* pv, bool allowNull) {
    if (stopNow()) return 0;
    if (depth <= 0) return qSearch(board, info, beta - 1, beta, 0, ply, pv);
    ++nodes;
    if (board.isDraw() || ply > MAX_PLY - 1) return 0;
    // Mate-distance pruning: no score here can pass a mate already found nearer the root.
    if (beta <= ply - MATE_SCORE) return beta;
    if (beta > MATE_SCORE - 1 - ply) return beta - 1;

    PvLine childLine;
    Move hashMove = emptyMove;
    HashData data;
    const Key key = board.getKey();
    if (services.table.get(key, data, ply)) {
        hashMove = hashMoveOf(data);
        // A null-move cutoff stored by a null-move search is not trusted by another one.
        if ((allowNull || !(data.flags & NULL_MOVE_CUT)) && cutsOff(data, depth, beta - 1, beta))
            return data.value;
    }

    if (!info.inCheck) info.eval = staticEvaluation(board, beta - 1, beta);

    const bool pawn7 = hasPawnOnSeventh(board);
    // Mate scores are exact: no margin is taken from or added to them.
    const bool betaInRange = std::abs(beta) <= MATE_IN_MAX_PLY;
    const bool pieces = hasPiecesBesidesPawnsAndKings(board);

    // Razoring: far below beta near the leaves, only a capture could save the node.
    if (depth <= RAZOR_MAX_DEPTH && hashMove.from == NONE && !info.inCheck && betaInRange &&
        !pawn7 && info.move.from != NONE) {
        const int r = beta - RAZOR_MARGIN_PER_PLY * depth - RAZOR_MARGIN;
        if (info.eval < r) {
            const int q = qSearch(board, info, r - 1, r, 0, ply, pv);
            if (q < r) return q;
        }
    }

    // Reverse futility: far above beta near the leaves, no move of the opponent would bring
    // the score back; not in pawn endings, where zugzwang is common.
    if (allowNull && depth <= REVERSE_FUTILITY_MAX_DEPTH && !info.inCheck && pieces &&
        betaInRange && info.eval >= beta + futilityMargin(depth))
        return info.eval - futilityMargin(depth);

    // Null move: if passing still holds beta, a real move would too; not in check, not twice
    // in a row, not in pawn endings.
    MoveBackup backup;
    if (depth >= NULL_MOVE_MIN_DEPTH && !info.inCheck && allowNull && pieces && betaInRange &&
        info.eval >= beta - (depth > NULL_MOVE_MARGIN_DEPTH ? NULL_MOVE_MARGIN : 0)) {
        board.makeNullMove(backup);
        services.table.prefetch(board.key);
        // Intended: the reply is handed this node's own record, so the evaluation it computes,
        // from the opponent's view, becomes this node's `eval`, which the steps below read.
        const int s = -zwSearch(board, info, 1 - beta, depth - nullMoveReduction(depth), ply + 1,
                                &childLine, false);
        board.unmakeNullMove(backup);
        if (stopNow()) return 0;
        if (s >= beta) {
            // Passing proves no mate: a mate score from it is stored as beta.
            const int v = s >= MATE_IN_MAX_PLY ? beta : s;
            services.table.put(key, v, depth, ply, LOWER_BOUND + NULL_MOVE_CUT, noMove);
            return v;
        }
    }

    // Internal iterative deepening: a shallower search finds a move to try first.
    if (depth >= IID_MIN_DEPTH && hashMove.from == NONE && !info.inCheck &&
        info.eval >= beta - IID_MARGIN) {
        zwSearch(board, info, beta, depth / 2, ply, &childLine, false);
        if (services.table.get(key, data, ply)) hashMove = hashMoveOf(data);
    }

    int best = -MATE_SCORE;
    int legalCount = 0, quietCount = 0;
    MovePicker picker(board, hashMove, info.inCheck, memory, ply, evaluator);
    for (Move m; makeNextLegalMove<false>(picker, board, m, backup);) {
        ++legalCount;
        const bool givesCheck = board.isInCheck();
        SearchInfo child{info.eval, givesCheck, false, m};
        const bool quiet = m.type == QUIET;
        // Futility pruning: near the leaves, a quiet move cannot lift a score this far below
        // beta; the margin it would need counts as its score.
        if (quiet && depth <= FUTILITY_MAX_DEPTH && !info.inCheck && !givesCheck && !pawn7 &&
            !isPassedPawnPush(board, m)) {
            const int futility = info.eval + futilityMargin(depth);
            if (futility < beta) {
                best = std::max(best, futility);
                board.unmakeMove(backup);
                continue;
            }
        }
        if (quiet) ++quietCount;
        int extension, reduction;
        const bool reduced = extendOrReduce(extension, reduction, board, m, depth, quietCount,
                                            info.inCheck, givesCheck, false, memory);
        int s = -zwSearch(board, child, 1 - beta, depth - 1 + extension - reduction, ply + 1,
                          &childLine, true);
        // A reduced move that holds beta is searched again at the full depth.
        if (reduced && s >= beta)
            s = -zwSearch(board, child, 1 - beta, depth - 1 + extension, ply + 1, &childLine, true);
        board.unmakeMove(backup);
        if (stopNow()) return 0;
        if (s > best) {
            if (s >= beta) {
                updatePv(pv, &childLine, m);
                memory.updateKillers(board, m, ply);
                memory.updateHistory(board, m, depth);
                services.table.put(key, s, depth, ply, LOWER_BOUND, m);
                return s;
            }
            best = s;
        }
    }

    if (legalCount == 0) return info.inCheck ? ply - MATE_SCORE : 0;
    if (best == -MATE_SCORE) best = beta - 1;
    services.table.put(key, best, depth, ply, UPPER_BOUND, noMove);
    return best;
}

}  // namespace tessovar
