// The quiescence search: captures and queen promotions until the position is quiet, every
// evasion when in check.
#include <algorithm>

#include "modern_search/move_picker.h"
#include "modern_search/search_worker.h"
#include "modern_search/static_exchange.h"

namespace tessovar::modern {

namespace {

// Futility in quiescence: a capture that cannot lift the static evaluation and this margin
// above alpha is not searched.
constexpr int QUIESCENCE_FUTILITY_MARGIN = 200;

}  // namespace

// Scores a position by letting the side to move stand on its static evaluation or try the picker's
// moves, calling itself with the window negated and swapped. A table hit can answer at once
// outside PV nodes; otherwise the hit supplies a first move and perhaps the evaluation. Unless in
// check, hopeless or losing captures are dropped before they are made. The result is fail-soft, so
// it may lie outside alpha and beta, and it is stored at depth 0.
template <SearchWorker::NodeType NT>
int SearchWorker::quiescence(int alpha, int beta, StackEntry* ss) {
    constexpr bool pvNode = NT == PV;

    countNode();
    // A length equal to the ply means an empty line, so a parent's updatePv copies nothing from a
    // node that returns early.
    if constexpr (pvNode) {
        pvLength[ss->ply] = ss->ply;
        selDepth = std::max(selDepth, ss->ply + 1);
    }
    // This 0 is not a score: the parent tests the same flag after unmaking its move and drops it.
    if (shared->stopped.load(std::memory_order_relaxed)) return 0;
    if (isDrawn(ss)) return VALUE_DRAW;
    ss->inCheck = board.isInCheck();
    // Keeps ss + 1 and the PV rows within their arrays.
    if (ss->ply >= MAX_PLY - 1) return ss->inCheck ? VALUE_DRAW : evaluate();

    TableHit hit;
    const bool ttHit = shared->table.probe(board.key, hit);
    const int ttScore = ttHit ? scoreFromTable(hit.score, ss->ply) : VALUE_NONE;
    // A score at or above beta needs the lower-bound bit, one below it the upper-bound bit;
    // BOUND_EXACT is 3 and satisfies both.
    if (!pvNode && ttHit && ttScore != VALUE_NONE &&
        (hit.bound & (ttScore >= beta ? BOUND_LOWER : BOUND_UPPER)))
        return ttScore;

    int bestScore;
    if (ss->inCheck) {
        ss->staticEval = VALUE_NONE;
        bestScore = -VALUE_INFINITE;
    } else {
        ss->staticEval = ttHit && hit.staticEval != VALUE_NONE ? hit.staticEval : evaluate();
        // Standing pat: the side to move need not capture.
        bestScore = ss->staticEval;
        if (bestScore >= beta) {
            // Stored only on a miss, so an entry already found is not replaced by a bare
            // evaluation.
            if (!ttHit)
                shared->table.store(board.key, NO_MOVE, scoreToTable(bestScore, ss->ply),
                                    ss->staticEval, 0, BOUND_LOWER, false);
            return bestScore;
        }
        alpha = std::max(alpha, bestScore);
    }

    MovePicker picker =
        MovePicker::forQuiescence(board, ttHit ? hit.move : NO_MOVE, ss->inCheck, history);
    MoveCode bestMove = NO_MOVE;
    int moveCount = 0;
    Move move;
    const int futilityBase =
        ss->inCheck ? -VALUE_INFINITE : ss->staticEval + QUIESCENCE_FUTILITY_MARGIN;
    while (picker.next(move)) {
        if (!ss->inCheck && bestScore > VALUE_MATED_IN_MAX_PLY) {
            // Quiescence futility (with exchange pruning, +125 Elo at 8+0.08): the capture's gain
            // at best is not enough.
            if (move.promotionPiece == EMPTY) {
                // An empty target square means en passant, counted as a pawn.
                const Piece victim = board.squareToPiece[move.to];
                const int gain =
                    futilityBase + exchangeValue[victim == EMPTY ? PAWN : pieceType[victim]];
                if (gain <= alpha) {
                    // Keeps the fail-soft bound honest. With a static evaluation of 50 and a
                    // victim worth 100, gain is 350; at alpha 400 the move is skipped, yet the
                    // node may not claim less than 350.
                    bestScore = std::max(bestScore, gain);
                    continue;
                }
            }
            // Quiescence exchange pruning (with futility, +125 Elo at 8+0.08): a capture that loses
            // material.
            if (!exchangeAtLeast(board, move, 0)) continue;
        }
        // Read before the move is made, while the piece still stands on its from square.
        const Piece moved = board.squareToPiece[move.from];
        MoveBackup backup;
        board.makeMove(move, backup);
        shared->table.prefetch(board.key);
        // The picker may give moves that leave the king attacked; they are not counted, so
        // moveCount stays 0 in checkmate.
        if (board.isNotLegal()) {
            board.unmakeMove(backup);
            continue;
        }
        ++moveCount;
        ss->move = encodeMove(move);
        ss->movedPiece = moved;
        ss->continuation = &history.continuation[moved][move.to];
        (ss + 1)->pliesFromNull = ss->pliesFromNull + 1;
        const int score = -quiescence<NT>(-beta, -alpha, ss + 1);
        board.unmakeMove(backup);
        if (shared->stopped.load(std::memory_order_relaxed)) return 0;

        if (score > bestScore) {
            bestScore = score;
            if (score > alpha) {
                bestMove = ss->move;
                if constexpr (pvNode) updatePv(ss->ply, bestMove);
                if (score >= beta) break;
                alpha = score;
            }
        }
    }

    if (ss->inCheck && moveCount == 0) return matedIn(ss->ply);

    // Reached only when not stopped, so no aborted score enters the table. Below beta the bound is
    // upper, even if alpha was raised.
    shared->table.store(board.key, bestMove, scoreToTable(bestScore, ss->ply), ss->staticEval, 0,
                        bestScore >= beta ? BOUND_LOWER : BOUND_UPPER, pvNode);
    return bestScore;
}

template int SearchWorker::quiescence<SearchWorker::PV>(int, int, StackEntry*);
template int SearchWorker::quiescence<SearchWorker::NON_PV>(int, int, StackEntry*);

}  // namespace tessovar::modern
