// The principal-variation search of one node, root included.
#include <algorithm>

#include "modern_search/move_picker.h"
#include "modern_search/search_worker.h"

namespace tessovar::modern {

template <SearchWorker::NodeType NT>
int SearchWorker::search(int alpha, int beta, int depth, StackEntry* ss) {
    constexpr bool pvNode = NT != NON_PV;
    constexpr bool rootNode = NT == ROOT;

    if (depth <= 0) return quiescence < pvNode ? PV : NON_PV > (alpha, beta, ss);

    countNode();
    if constexpr (pvNode) {
        pvLength[ss->ply] = ss->ply;
        selDepth = std::max(selDepth, ss->ply + 1);
    }
    ss->inCheck = board.isInCheck();
    if constexpr (!rootNode) {
        if (shared->stopped.load(std::memory_order_relaxed)) return 0;
        if (isDrawn(ss)) return VALUE_DRAW;
        if (ss->ply >= MAX_PLY - 1) return ss->inCheck ? VALUE_DRAW : evaluate();
    }

    // Table probe: outside the principal variation a deep enough bound ends the node.
    TableHit hit;
    const bool ttHit = shared->table.probe(board.key, hit);
    const int ttScore = ttHit ? scoreFromTable(hit.score, ss->ply) : VALUE_NONE;
    const MoveCode ttMove = rootNode ? encodeMove((*rootMoves)[pvIndex].move)
                            : ttHit  ? hit.move
                                     : NO_MOVE;
    if (!pvNode && ttHit && hit.depth >= depth && ttScore != VALUE_NONE &&
        (hit.bound & (ttScore >= beta ? BOUND_LOWER : BOUND_UPPER)))
        return ttScore;

    if (ss->inCheck)
        ss->staticEval = VALUE_NONE;
    else
        ss->staticEval = ttHit && hit.staticEval != VALUE_NONE ? hit.staticEval : evaluate();

    // The grandchildren's killers are of a different part of the tree by now.
    (ss + 2)->killers[0] = (ss + 2)->killers[1] = NO_MOVE;

    const int alphaAtStart = alpha;
    int bestScore = -VALUE_INFINITE;
    MoveCode bestMove = NO_MOVE;
    int moveCount = 0;

    const StackEntry* previous = ss - 1;
    const MoveCode counterMove =
        previous->move != NO_MOVE ? history.counterMove[previous->movedPiece][toOf(previous->move)]
                                  : NO_MOVE;
    MovePicker picker(board, ttMove, ss->inCheck, history, ss->killers, counterMove);
    // The quiet moves searched, for the history's penalty when another one refutes the node.
    constexpr int MAX_QUIETS_KEPT = 64;
    MoveCode quietsTried[MAX_QUIETS_KEPT];
    int quietCount = 0;
    std::size_t rootIndex = pvIndex;
    Move move;
    while (true) {
        if constexpr (rootNode) {
            if (rootIndex >= rootMoves->size()) break;
            move = (*rootMoves)[rootIndex++].move;
        } else if (!picker.next(move)) {
            break;
        }
        const Piece moved = board.squareToPiece[move.from];
        const bool quiet = !isCaptureMove(board, move) && move.promotionPiece == EMPTY;
        MoveBackup backup;
        board.makeMove(move, backup);
        if (board.isNotLegal()) {
            board.unmakeMove(backup);
            continue;
        }
        ++moveCount;
        ss->move = encodeMove(move);
        ss->movedPiece = moved;
        (ss + 1)->pliesFromNull = ss->pliesFromNull + 1;

        int score = 0;
        if (!pvNode || moveCount > 1)
            score = -search<NON_PV>(-alpha - 1, -alpha, depth - 1, ss + 1);
        if (pvNode && (moveCount == 1 || (score > alpha && (rootNode || score < beta))))
            score = -search<PV>(-beta, -alpha, depth - 1, ss + 1);
        board.unmakeMove(backup);

        if (shared->stopped.load(std::memory_order_relaxed)) return 0;

        if constexpr (rootNode) {
            RootMove& rm = (*rootMoves)[rootIndex - 1];
            if (moveCount == 1 || score > alpha) {
                rm.score = rm.displayScore = score;
                rm.displayBound = score >= beta ? BOUND_LOWER : BOUND_EXACT;
                rm.selDepth = selDepth;
                rm.pv.assign(1, ss->move);
                for (int i = ss->ply + 1; i < pvLength[ss->ply + 1]; ++i)
                    rm.pv.push_back(pvTable[ss->ply + 1][i]);
                if (moveCount == 1 && score <= alpha) rm.displayBound = BOUND_UPPER;
            } else {
                rm.score = -VALUE_INFINITE;
            }
        }

        if (score > bestScore) {
            bestScore = score;
            if (score > alpha) {
                bestMove = ss->move;
                if (pvNode && !rootNode) updatePv(ss->ply, bestMove);
                if (score >= beta) {
                    if (quiet) updateQuietStats(ss, bestMove, depth, quietsTried, quietCount);
                    break;
                }
                alpha = score;
            }
        }
        if (quiet && quietCount < MAX_QUIETS_KEPT) quietsTried[quietCount++] = ss->move;
    }

    if (moveCount == 0) return ss->inCheck ? matedIn(ss->ply) : VALUE_DRAW;

    const Bound bound = bestScore >= beta                    ? BOUND_LOWER
                        : pvNode && bestScore > alphaAtStart ? BOUND_EXACT
                                                             : BOUND_UPPER;
    shared->table.store(board.key, bestMove, scoreToTable(bestScore, ss->ply), ss->staticEval,
                        depth, bound, pvNode);
    return bestScore;
}

template int SearchWorker::search<SearchWorker::ROOT>(int, int, int, StackEntry*);
template int SearchWorker::search<SearchWorker::PV>(int, int, int, StackEntry*);
template int SearchWorker::search<SearchWorker::NON_PV>(int, int, int, StackEntry*);

}  // namespace tessovar::modern
