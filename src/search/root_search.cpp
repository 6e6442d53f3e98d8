#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "search/multi_pv.h"
#include "search/search_internal.h"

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
// A search is this old in milliseconds before it reports the root move it is on.
constexpr std::int64_t CURRENT_MOVE_REPORT_MS = 1500;

}  // namespace

int SimplePVSearch::playableLength(Board& board, const PvLine& line) {
    MoveBackup backups[MAX_PLY + 1];
    int length = 0;
    const int limit = std::clamp(line.length, 0, MAX_PLY + 1);
    while (length < limit) {
        const Move& m = line.moves[length];
        if (!board.isMoveValid(m)) break;
        // A pawn reaching the last rank must promote, and nothing else may.
        const bool lastRank = pieceType[board.squareToPiece[m.from]] == PAWN &&
                              (rankOf[m.to] == 0 || rankOf[m.to] == 7);
        const bool promotes = m.promotionPiece >= 0 && m.promotionPiece < EMPTY;
        if (lastRank != promotes ||
            (promotes &&
             (pieceColor[m.promotionPiece] != board.sideToMove ||
              pieceType[m.promotionPiece] == PAWN || pieceType[m.promotionPiece] == KING)))
            break;
        board.makeMove(m, backups[length]);
        if (board.isNotLegal()) {
            board.unmakeMove(backups[length]);
            break;
        }
        ++length;
    }
    for (int i = length - 1; i >= 0; --i) board.unmakeMove(backups[i]);
    return length;
}

void SimplePVSearch::search(Board& board, TimeManager& time) {
    bestMove = ponderMove = emptyMove;
    memory.clear();
    std::fill(std::begin(rootNodeCounts), std::end(rootNodeCounts), 0);
    rootIterator.list->size = rootIterator.list->index = 0;
    nodes = 0;
    nodeLimit = std::numeric_limits<std::uint64_t>::max();
    time.start();
    timeManager = &time;
    iterativeDeepening(board);
}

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
    if (completedDepth > 0)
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

int SimplePVSearch::rootSearch(Board& board, SearchInfo& info, int alpha, int beta, int depth,
                               int ply, PvLine* line) {
    PvLine childLine;
    const bool inCheck = info.inCheck;
    MoveList& list = *rootIterator.list;
    sortRootMoves();
    list.index = 0;
    for (std::size_t i = 0; i < list.size; ++i) list.moves[i].score = -MATE_SCORE;

    int searched = 0, quietCount = 0;
    MoveBackup backup;
    for (std::size_t i = 0; i < list.size; ++i) {
        Move& m = list.moves[i];
        const NodeCount before = nodes;
        if (!makeLegalMove(board, m, backup)) continue;
        if (m.type == QUIET) ++quietCount;
        const int s =
            searchRootMove(board, info, m, alpha, beta, depth, ply, quietCount, &childLine);
        board.unmakeMove(backup);
        rootNodeCounts[i] += nodes - before;
        if (stopNow() && depth > 1) return 0;
        if (s >= beta) return beta;
        if (s > alpha) {
            for (std::size_t j = 0; j < list.size; ++j) list.moves[j].score = -MATE_SCORE;
            m.score = s;
            updatePv(line, &childLine, m);
            alpha = s;
        }
        ++searched;
        if (timeManager->elapsedMs() > CURRENT_MOVE_REPORT_MS) reportCurrentMove(m, searched);
    }
    sortRootMoves();
    list.index = 0;
    if (searched == 0) return inCheck ? ply - MATE_SCORE : 0;
    return alpha;
}

int SimplePVSearch::searchRootMove(Board& board, const SearchInfo& info, const Move& move,
                                   int alpha, int beta, int depth, int ply, int quietCount,
                                   PvLine* childLine) {
    const bool givesCheck = board.isInCheck();
    int extension, reduction;
    extendOrReduce(extension, reduction, board, move, depth, quietCount, info.inCheck, givesCheck,
                   false);
    SearchInfo child{info.eval, givesCheck, false, move};
    const int newDepth = depth - 1 + extension;
    const int s = -zwSearch(board, child, -alpha, newDepth - reduction, ply + 1, childLine, true);
    if (s <= alpha) return s;
    return -pvSearch(board, child, -beta, -alpha, newDepth, ply + 1, childLine);
}

void SimplePVSearch::sortRootMoves() {
    MoveList& list = *rootIterator.list;
    const auto n = static_cast<std::size_t>(list.size);
    auto bubble = [&](auto later_is_larger) {
        for (bool swapped = true; swapped;) {
            swapped = false;
            for (std::size_t i = 1; i < n; ++i) {
                if (later_is_larger(i)) {
                    std::swap(list.moves[i - 1], list.moves[i]);
                    std::swap(rootNodeCounts[i - 1], rootNodeCounts[i]);
                    swapped = true;
                }
            }
        }
    };
    bubble([&](std::size_t i) { return rootNodeCounts[i] > rootNodeCounts[i - 1]; });
    bubble([&](std::size_t i) { return list.moves[i].score > list.moves[i - 1].score; });
}

}  // namespace tessovar
