// The principal-variation search of one node, root included.
#include <algorithm>

#include "modern_search/move_picker.h"
#include "modern_search/search_worker.h"

namespace tessovar::modern {

namespace {

// Null move: the base reduction, one more ply per this much depth, and one more per this much
// of the static evaluation above beta (at most three).
constexpr int NULL_MOVE_MIN_DEPTH = 3;
constexpr int NULL_MOVE_BASE_REDUCTION = 3;
constexpr int NULL_MOVE_DEPTH_DIVISOR = 3;
constexpr int NULL_MOVE_EVAL_DIVISOR = 200;
constexpr int NULL_MOVE_MAX_EVAL_REDUCTION = 3;
// From this depth on a null move's cutoff is verified by a search without null moves.
constexpr int NULL_MOVE_VERIFICATION_DEPTH = 14;

// Late-move reductions apply from this depth, to quiet moves after the first (after the third
// at the root); a history this large is worth a ply less.
constexpr int LMR_MIN_DEPTH = 3;
constexpr int LMR_HISTORY_DIVISOR = 8192;

// Pieces other than pawns and the king: without them zugzwang is too likely for a null move.
bool hasNonPawnMaterial(const Board& board, Color side) {
    return board.colorPieceCount[side] - board.pieceCount[makePiece[side][PAWN]] > 1;
}

}  // namespace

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

    // Null move (see the log for its gain): if passing still leaves the opponent below beta
    // after a reduced search, a real move will as well.
    if (!pvNode && !ss->inCheck && ss->staticEval >= beta && depth >= NULL_MOVE_MIN_DEPTH &&
        (ss - 1)->move != NULL_MOVE && !isMateScore(beta) &&
        hasNonPawnMaterial(board, board.sideToMove) &&
        (ss->ply >= nullMoveMinPly || board.sideToMove != nullMoveVerifiedSide)) {
        const int reduction = NULL_MOVE_BASE_REDUCTION + depth / NULL_MOVE_DEPTH_DIVISOR +
                              std::min((ss->staticEval - beta) / NULL_MOVE_EVAL_DIVISOR,
                                       NULL_MOVE_MAX_EVAL_REDUCTION);
        MoveBackup backup;
        board.makeNullMove(backup);
        ss->move = NULL_MOVE;
        ss->movedPiece = EMPTY;
        (ss + 1)->pliesFromNull = 0;
        int score = -search<NON_PV>(-beta, -beta + 1, depth - reduction, ss + 1);
        board.unmakeNullMove(backup);
        if (shared->stopped.load(std::memory_order_relaxed)) return 0;
        if (score >= beta) {
            // A mate found by passing is not proved.
            if (score >= VALUE_MATE_IN_MAX_PLY) score = beta;
            if (depth < NULL_MOVE_VERIFICATION_DEPTH || nullMoveMinPly > 0) return score;
            // Deep down, the cutoff is verified by a reduced search in which this side may
            // not pass for a while: zugzwang positions show there.
            nullMoveMinPly = ss->ply + 3 * (depth - reduction) / 4;
            nullMoveVerifiedSide = board.sideToMove;
            const int verified = search<NON_PV>(beta - 1, beta, depth - reduction, ss);
            nullMoveMinPly = 0;
            if (verified >= beta) return score;
        }
    }

    const StackEntry* previous = ss - 1;
    const MoveCode counterMove =
        isRealMove(previous->move) ? history.counterMove[previous->movedPiece][toOf(previous->move)]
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

        const bool givesCheck = board.isInCheck();
        const int newDepth = depth - 1;
        int score = 0;
        // Late-move reductions (see the log for the gain): quiet moves late in a well-ordered
        // list rarely refute the node, so they are searched shallower first and again at
        // full depth only when they beat alpha.
        if (depth >= LMR_MIN_DEPTH && moveCount > (rootNode ? 3 : 1) && quiet) {
            int r = reductions(depth, moveCount);
            if (pvNode) --r;
            if (givesCheck) --r;
            if (ss->move == ss->killers[0] || ss->move == ss->killers[1] || ss->move == counterMove)
                --r;
            r -= history.butterfly[~board.sideToMove][move.from][move.to] / LMR_HISTORY_DIVISOR;
            const int reduced = std::clamp(newDepth - r, 1, newDepth);
            score = -search<NON_PV>(-alpha - 1, -alpha, reduced, ss + 1);
            if (score > alpha && reduced < newDepth)
                score = -search<NON_PV>(-alpha - 1, -alpha, newDepth, ss + 1);
        } else if (!pvNode || moveCount > 1) {
            score = -search<NON_PV>(-alpha - 1, -alpha, newDepth, ss + 1);
        }
        if (pvNode && (moveCount == 1 || (score > alpha && (rootNode || score < beta))))
            score = -search<PV>(-beta, -alpha, newDepth, ss + 1);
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
