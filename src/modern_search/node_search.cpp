// The principal-variation search of one node, root included.
#include <algorithm>

#include "modern_search/move_picker.h"
#include "modern_search/search_worker.h"
#include "modern_search/static_exchange.h"

namespace tessovar::modern {

namespace {

// Reverse futility: up to this depth, a static evaluation this far above beta per ply ends
// the node.
constexpr int REVERSE_FUTILITY_MAX_DEPTH = 8;
constexpr int REVERSE_FUTILITY_MARGIN = 80;
// Razoring: up to this depth, an evaluation this far below alpha per ply asks quiescence
// whether anything can save the node.
constexpr int RAZORING_MAX_DEPTH = 3;
constexpr int RAZORING_MARGIN = 250;
// Late-move pruning: quiet moves beyond (BASE + depth^2) / (2 - improving) are not searched.
constexpr int LATE_MOVE_PRUNING_BASE = 3;
// Futility: up to this reduced depth, quiet moves are not searched when the evaluation plus
// BASE + PER_PLY * depth stays below alpha.
constexpr int FUTILITY_MAX_DEPTH = 8;
constexpr int FUTILITY_BASE = 100;
constexpr int FUTILITY_PER_PLY = 100;
// Exchange pruning: quiet moves losing more than this times the reduced depth squared, and
// captures losing more than this times the depth (up to the depth limit), are not searched.
constexpr int SEE_QUIET_MARGIN = 25;
constexpr int SEE_CAPTURE_MARGIN = 100;
constexpr int SEE_CAPTURE_MAX_DEPTH = 8;
// Internal iterative reduction from this depth on.
constexpr int IIR_MIN_DEPTH = 4;
// Singular extensions: from this depth, for a table move whose lower bound is at most this
// many plies shallower; the others must stay below its score less this much per ply.
constexpr int SINGULAR_MIN_DEPTH = 8;
constexpr int SINGULAR_TABLE_DEPTH_SLACK = 3;
constexpr int SINGULAR_MARGIN_PER_PLY = 2;
// A move this far above the others is extended twice, at most this many times in a line.
constexpr int DOUBLE_EXTENSION_MARGIN = 25;
constexpr int MAX_DOUBLE_EXTENSIONS = 6;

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
constexpr int LMR_HISTORY_DIVISOR = 12288;

// Pieces other than pawns and the king: without them zugzwang is too likely for a null move.
bool hasNonPawnMaterial(const Board& board, Color side) {
    return board.colorPieceCount[side] - board.pieceCount[makePiece[side][PAWN]] > 1;
}

}  // namespace

template <SearchWorker::NodeType NT>
int SearchWorker::search(int alpha, int beta, int depth, StackEntry* ss) {
    constexpr bool pvNode = NT != NON_PV;
    constexpr bool rootNode = NT == ROOT;

    constexpr NodeType childPv = pvNode ? PV : NON_PV;
    if (depth <= 0) return quiescence<childPv>(alpha, beta, ss);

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
        // Mate-distance pruning (in the pruning group of +351 Elo): no line from here beats a mate
        // already found nearer the root.
        alpha = std::max(matedIn(ss->ply), alpha);
        beta = std::min(mateIn(ss->ply + 1), beta);
        if (alpha >= beta) return alpha;
    }

    // A search that leaves out one move (the singular test) is no search of the position: it
    // neither takes nor leaves table results, and it prunes nothing before the moves.
    const MoveCode excluded = ss->excludedMove;

    // Table probe: outside the principal variation a deep enough bound ends the node.
    TableHit hit;
    const bool ttHit = shared->table.probe(board.key, hit);
    const int ttScore = ttHit ? scoreFromTable(hit.score, ss->ply) : VALUE_NONE;
    const MoveCode ttMove = rootNode ? encodeMove((*rootMoves)[pvIndex].move)
                            : ttHit  ? hit.move
                                     : NO_MOVE;
    if (!pvNode && excluded == NO_MOVE && ttHit && hit.depth >= depth && ttScore != VALUE_NONE &&
        (hit.bound & (ttScore >= beta ? BOUND_LOWER : BOUND_UPPER)))
        return ttScore;

    if (ss->inCheck)
        ss->staticEval = VALUE_NONE;
    else if (excluded == NO_MOVE)
        ss->staticEval = ttHit && hit.staticEval != VALUE_NONE ? hit.staticEval : evaluate();
    // Internal iterative reduction (with the histories and time management, +65 Elo at
    // 8+0.08): without a table move this node was not searched before, or not to any use; a
    // shallower search is the cheaper way to get one.
    if (!rootNode && excluded == NO_MOVE && depth >= IIR_MIN_DEPTH && ttMove == NO_MOVE) --depth;

    // Whether the side to move stands better than two plies ago: prune less when it does.
    const bool improving =
        !ss->inCheck && (ss - 2)->staticEval != VALUE_NONE && ss->staticEval > (ss - 2)->staticEval;

    // Reverse futility (with the other pruning of this group, +351 Elo at 8+0.08): far
    // enough above beta, the node is not searched.
    if (!pvNode && !ss->inCheck && excluded == NO_MOVE && depth <= REVERSE_FUTILITY_MAX_DEPTH &&
        ss->staticEval - REVERSE_FUTILITY_MARGIN * (depth - improving) >= beta &&
        ss->staticEval < VALUE_MATE_IN_MAX_PLY)
        return ss->staticEval;

    // Razoring (in the pruning group of +351 Elo at 8+0.08): far below alpha, only captures could
    // help; quiescence decides.
    if (!pvNode && !ss->inCheck && excluded == NO_MOVE && depth <= RAZORING_MAX_DEPTH &&
        ss->staticEval + RAZORING_MARGIN * depth < alpha) {
        const int score = quiescence<NON_PV>(alpha, alpha + 1, ss);
        if (score <= alpha) return score;
    }

    // The grandchildren's killers are of a different part of the tree by now.
    (ss + 2)->killers[0] = (ss + 2)->killers[1] = NO_MOVE;

    const int alphaAtStart = alpha;
    int bestScore = -VALUE_INFINITE;
    MoveCode bestMove = NO_MOVE;
    int moveCount = 0;

    // Null move (+174 Elo at 8+0.08): if passing still leaves the opponent below beta
    // after a reduced search, a real move will as well.
    if (!pvNode && !ss->inCheck && excluded == NO_MOVE && ss->staticEval >= beta &&
        depth >= NULL_MOVE_MIN_DEPTH && (ss - 1)->move != NULL_MOVE && !isMateScore(beta) &&
        hasNonPawnMaterial(board, board.sideToMove) &&
        (ss->ply >= nullMoveMinPly || board.sideToMove != nullMoveVerifiedSide)) {
        const int reduction = NULL_MOVE_BASE_REDUCTION + depth / NULL_MOVE_DEPTH_DIVISOR +
                              std::min((ss->staticEval - beta) / NULL_MOVE_EVAL_DIVISOR,
                                       NULL_MOVE_MAX_EVAL_REDUCTION);
        MoveBackup backup;
        board.makeNullMove(backup);
        ss->move = NULL_MOVE;
        ss->movedPiece = EMPTY;
        ss->continuation = &history.continuation[EMPTY][0];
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
    const PieceToHistory* const previousTables[2] = {(ss - 1)->continuation,
                                                     (ss - 2)->continuation};
    MovePicker picker(board, ttMove, ss->inCheck, history, previousTables, ss->killers,
                      counterMove);
    // The quiet moves searched, for the history's penalty when another one refutes the node.
    constexpr int MAX_QUIETS_KEPT = 64;
    MoveCode quietsTried[MAX_QUIETS_KEPT];
    MoveCode capturesTried[MAX_QUIETS_KEPT];
    int captureCount = 0;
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
        const MoveCode code = encodeMove(move);
        if (code == excluded) continue;
        const Piece moved = board.squareToPiece[move.from];
        const bool quiet = !isCaptureMove(board, move) && move.promotionPiece == EMPTY;
        const int moveHistory = quiet ? quietHistory(ss, code) : 0;

        if (!rootNode && bestScore > VALUE_MATED_IN_MAX_PLY &&
            hasNonPawnMaterial(board, board.sideToMove)) {
            const int lmrDepth = std::max(depth - 1 - reductions(depth, moveCount + 1), 0);
            if (quiet) {
                // Late-move pruning (in the pruning group of +351 Elo): enough quiet moves have
                // been tried.
                if (moveCount >= (LATE_MOVE_PRUNING_BASE + depth * depth) / (2 - improving)) {
                    picker.skipQuietMoves();
                    continue;
                }
                // Futility (in the pruning group of +351 Elo): a quiet move will not lift a
                // hopeless evaluation.
                if (!ss->inCheck && lmrDepth <= FUTILITY_MAX_DEPTH &&
                    ss->staticEval + FUTILITY_BASE + FUTILITY_PER_PLY * lmrDepth <= alpha) {
                    picker.skipQuietMoves();
                    continue;
                }
                // Exchange pruning of quiet moves (in the pruning group of +351 Elo): it hangs
                // material.
                if (!exchangeAtLeast(board, move, -SEE_QUIET_MARGIN * lmrDepth * lmrDepth))
                    continue;
            } else if (depth <= SEE_CAPTURE_MAX_DEPTH &&
                       !exchangeAtLeast(board, move, -SEE_CAPTURE_MARGIN * depth)) {
                // Exchange pruning of captures (in the pruning group of +351 Elo).
                continue;
            }
        }
        // Singular extensions (with aspiration windows, +75 Elo at 8+0.08): a table move much
        // better than every other one is searched deeper; if others are as good and beat beta too,
        // the node is cut.
        int extension = 0;
        if (!rootNode && code == ttMove && excluded == NO_MOVE && depth >= SINGULAR_MIN_DEPTH &&
            (hit.bound & BOUND_LOWER) && hit.depth >= depth - SINGULAR_TABLE_DEPTH_SLACK &&
            !isMateScore(ttScore)) {
            const int singularBeta = ttScore - SINGULAR_MARGIN_PER_PLY * depth;
            ss->excludedMove = code;
            const int score = search<NON_PV>(singularBeta - 1, singularBeta, (depth - 1) / 2, ss);
            ss->excludedMove = NO_MOVE;
            if (shared->stopped.load(std::memory_order_relaxed)) return 0;
            if (score < singularBeta) {
                extension = 1;
                if (!pvNode && score < singularBeta - DOUBLE_EXTENSION_MARGIN &&
                    ss->doubleExtensions < MAX_DOUBLE_EXTENSIONS)
                    extension = 2;
            } else if (singularBeta >= beta) {
                // Multi-cut: more than one move beats beta.
                return singularBeta;
            } else if (ttScore >= beta) {
                // Negative extension: the table move is not alone in refuting the node.
                extension = -1;
            }
        }

        const std::uint64_t nodesBefore = nodeCount();
        MoveBackup backup;
        board.makeMove(move, backup);
        shared->table.prefetch(board.key);
        if (board.isNotLegal()) {
            board.unmakeMove(backup);
            continue;
        }
        ++moveCount;
        ss->move = code;
        ss->movedPiece = moved;
        ss->continuation = &history.continuation[moved][move.to];
        (ss + 1)->pliesFromNull = ss->pliesFromNull + 1;

        const bool givesCheck = board.isInCheck();
        // Check extension (with singular extensions, +75 Elo): a check is searched a ply deeper.
        if (extension == 0 && givesCheck) extension = 1;
        (ss + 1)->doubleExtensions = ss->doubleExtensions + (extension == 2);
        const int newDepth = depth - 1 + extension;
        int score = 0;
        // Late-move reductions (+220 Elo at 8+0.08): quiet moves late in a well-ordered
        // list rarely refute the node, so they are searched shallower first and again at
        // full depth only when they beat alpha.
        if (depth >= LMR_MIN_DEPTH && moveCount > (rootNode ? 3 : 1) && quiet) {
            int r = reductions(depth, moveCount);
            if (pvNode) --r;
            if (givesCheck) --r;
            if (ss->move == ss->killers[0] || ss->move == ss->killers[1] || ss->move == counterMove)
                --r;
            r -= moveHistory / LMR_HISTORY_DIVISOR;
            const int reduced = std::min(std::max(newDepth - r, 1), newDepth);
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
            rm.nodes += nodeCount() - nodesBefore;
            if (moveCount > 1 && score > alpha && pvIndex == 0) ++bestMoveChanges;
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
                    updateStats(ss, bestMove, quiet, depth, quietsTried, quietCount, capturesTried,
                                captureCount);
                    break;
                }
                alpha = score;
            }
        }
        if (quiet && quietCount < MAX_QUIETS_KEPT) quietsTried[quietCount++] = ss->move;
        if (!quiet && captureCount < MAX_QUIETS_KEPT) capturesTried[captureCount++] = ss->move;
    }

    if (moveCount == 0)
        return excluded != NO_MOVE ? alpha : ss->inCheck ? matedIn(ss->ply) : VALUE_DRAW;

    const Bound bound = bestScore >= beta                    ? BOUND_LOWER
                        : pvNode && bestScore > alphaAtStart ? BOUND_EXACT
                                                             : BOUND_UPPER;
    if (excluded == NO_MOVE)
        shared->table.store(board.key, bestMove, scoreToTable(bestScore, ss->ply), ss->staticEval,
                            depth, bound, pvNode);
    return bestScore;
}

template int SearchWorker::search<SearchWorker::ROOT>(int, int, int, StackEntry*);
template int SearchWorker::search<SearchWorker::PV>(int, int, int, StackEntry*);
template int SearchWorker::search<SearchWorker::NON_PV>(int, int, int, StackEntry*);

}  // namespace tessovar::modern
