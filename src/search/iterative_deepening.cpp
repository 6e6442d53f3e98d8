// Iterative deepening: root moves, aspiration windows, the timed stops and the answer.
#include <algorithm>
#include <cstdlib>

#include "search/lapses.h"
#include "search/multi_pv.h"
#include "search/node_steps.h"

namespace tessovar {

namespace {

// A root move this far ahead of the second after the first ply is an easy move: when it is
// still best from depth EASY_MOVE_MIN_DEPTH on, has taken EASY_MOVE_NODE_SHARE per cent of the
// nodes and a tenth of the budget, the search ends there.
constexpr int EASY_MOVE_MARGIN = 500;
constexpr int EASY_MOVE_MIN_DEPTH = 8;
constexpr std::uint64_t EASY_MOVE_NODE_SHARE = 85;

// Iterations up to this depth run with the full window and the timed stops skip them.
constexpr int FULL_WINDOW_DEPTH = 5;
// A timed search ends once more than this many iterations before the last gave its score.
constexpr int STABLE_ITERATIONS = 7;
// Aspiration windows: beyond this score, the full window; otherwise a half-width of the
// recent score changes, at least ASPIRATION_MIN_DELTA, plus ASPIRATION_PADDING.
constexpr int ASPIRATION_MAX_SCORE = 1999;
constexpr int ASPIRATION_MIN_DELTA = 16;
constexpr int ASPIRATION_PADDING = 7;

}  // namespace

int SimplePVSearch::iterativeDeepening(Board& board) {
    rootInfo.inCheck = board.isInCheck();
    rootInfo.eval = staticEvaluation(board, -MATE_SCORE, MATE_SCORE);

    MoveList& list = *rootIterator.list;
    list.size = list.index = 0;
    if (rootInfo.inCheck)
        board.generateEvasions(rootIterator, board.sideToMove);
    else
        board.generateAllMoves(rootIterator, board.sideToMove);

    MoveBackup backup;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size; ++i) {
        Move m = list.moves[i];
        board.makeMove(m, backup);
        const bool illegal = board.isNotLegal();
        board.unmakeMove(backup);
        if (illegal) continue;
        m.score = -MATE_SCORE;
        list.moves[kept++] = m;
    }
    list.size = kept;
    if (!excludedRootMoves.empty()) leaveOutRootMoves(list, excludedRootMoves);
    if (strength.lapse == Lapse::NARROW_LOOK) narrowTheLook(list, strength.lapseDraw);
    MultiPv* const severalLines = startLines();

    for (std::size_t i = 0; i < list.size; ++i) {
        Move& m = list.moves[i];
        const bool capture = board.isCapture(m);
        const int exchange = capture ? evaluator.staticExchange(board, m) : 0;
        board.makeMove(m, backup);
        services.table.prefetch(board.key);
        SearchInfo child{rootInfo.eval, board.isInCheck(), true, m};
        PvLine scratch;
        m.score = -pvSearch(board, child, -MATE_SCORE, MATE_SCORE, 1, 0, &scratch);
        if (m.type == UNSCORED)
            m.type = capture ? (exchange < 0 ? BAD_CAPTURE : GOOD_CAPTURE) : QUIET;
        board.unmakeMove(backup);
    }

    Move easyMove = emptyMove;
    if (list.size >= 2 && list.moves[0].score > list.moves[1].score + EASY_MOVE_MARGIN) {
        easyMove.from = list.moves[0].from;
        easyMove.to = list.moves[0].to;
    }

    const int lastDepth = std::min(timeManager->depthLimit(), MAX_ITERATIONS);
    int completedDepth = 0;
    for (int depth = 1; depth <= lastDepth; ++depth) {
        const int k = depth - 1;
        PvLine line;
        Window window{-MATE_SCORE, MATE_SCORE};
        int s;
        if (severalLines) {
            s = severalLines->searchIteration(*this, board, depth, line, window);
        } else {
            window = iterationWindow(depth, iterationScores);
            s = rootSearch(board, rootInfo, window.alpha, window.beta, depth, 0, &line);
            // A score outside the aspiration window is searched again with the full window.
            if ((s <= window.alpha || s >= window.beta) && !stopNow()) {
                window = {-MATE_SCORE, MATE_SCORE};
                s = rootSearch(board, rootInfo, window.alpha, window.beta, depth, 0, &line);
            }
        }
        iterationTimes[k] = timeManager->elapsedMs();
        if (stopNow() && depth > 1) break;

        iterationScores[k] = s;
        completedDepth = depth;
        // A node that returns without searching a move (a draw, a stand pat) leaves the line
        // of an earlier sibling in its parent's child line, and that tail would then follow
        // the principal variation; the line is shown, and the move to ponder taken, only as far
        // as its moves can be played.
        line.length = playableLength(board, line);
        bestMove = line.moves[0];
        ponderMove = line.length > 1 ? line.moves[1] : emptyMove;
        const int time = static_cast<int>(timeManager->elapsedMs());
        if (severalLines)
            severalLines->report(*this, time, services.table.fillPerMille(), depth);
        else
            reportIteration(&line, bestMove, time, services.table.fillPerMille(), depth,
                            window.alpha, window.beta);
        // A limited search ends between iterations once its nodes are spent; from here on it
        // has a move to fall back on, and may stop inside an iteration.
        if (static_cast<std::uint64_t>(nodes) >= strength.softNodes) break;
        nodeLimit = strength.hardNodes;

        int stable = 0;
        for (int j = k - 1; j >= 0 && iterationScores[j] == s; --j) ++stable;

        // The stops of a timed search: a stable score, a single legal move, an easy move, or
        // a next iteration predicted to overrun the budget.
        if (!timeManager->watchesClock()) continue;
        if (stable > STABLE_ITERATIONS) break;
        if (depth >= 2 && !bestMove.sameSquares(easyMove)) easyMove = emptyMove;
        if (depth > FULL_WINDOW_DEPTH && list.size == 1) break;
        if (depth <= FULL_WINDOW_DEPTH) continue;
        if (depth >= EASY_MOVE_MIN_DEPTH && easyMove.from != NONE &&
            easyMove.sameSquares(bestMove) &&
            static_cast<std::uint64_t>(rootNodeCounts[0]) >=
                static_cast<std::uint64_t>(nodes) * EASY_MOVE_NODE_SHARE / 100 &&
            iterationTimes[k] > timeManager->budgetMs() / 10)
            break;
        if (timeManager->predictsOverrun(iterationTimes[k], iterationTimes[k - 1],
                                         iterationTimes[k - 2]))
            break;
    }

    // Below full strength the move played may be a lesser one than the search found.
    if (completedDepth > 0 && !playOverlookingAPiece(board, completedDepth))
        chooseWeakerMove(board, completedDepth, iterationScores[completedDepth - 1]);

    // An infinite or ponder search answers only when asked: the interface may still be
    // pondering, and would wait in vain for a best move sent before its "ponderhit".
    timeManager->holdAnswer(*services.stop, services.ticket);
    reportBestMove();
    return bestMove.score;
}

SimplePVSearch::Window SimplePVSearch::iterationWindow(int depth, const int* scores) {
    if (depth <= FULL_WINDOW_DEPTH) return {-MATE_SCORE, MATE_SCORE};
    const int k = depth - 1;
    return aspirationWindow(scores[k - 1], scores[k - 2], scores[k - 3]);
}

SimplePVSearch::Window SimplePVSearch::aspirationWindow(int last, int beforeLast, int third) {
    if (last < -ASPIRATION_MAX_SCORE || last > ASPIRATION_MAX_SCORE)
        return {-MATE_SCORE, MATE_SCORE};
    const int delta = std::max(std::abs(beforeLast - third) / 2 + std::abs(last - beforeLast),
                               ASPIRATION_MIN_DELTA) +
                      ASPIRATION_PADDING;
    return {std::max(last - delta, -MATE_SCORE), std::min(last + delta, MATE_SCORE)};
}

}  // namespace tessovar
