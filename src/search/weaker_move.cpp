// Below full strength, the move the search plays need not be the best it found: see
// strength_limit.h for why and how it is chosen.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "search/lapses.h"
#include "search/node_steps.h"

namespace tessovar {

namespace {

// A weaker move chosen is searched this much deeper before it is played, and dropped for the
// best move if it then falls below the loss cap: the shallow search that scored it is the one
// most likely to have missed a tactic.
constexpr int WEAKER_MOVE_CHECK_PLIES = 2;

}  // namespace

void SimplePVSearch::chooseWeakerMove(Board& board, int depth, int bestScore) {
    // A mate found is played, and a mate suffered leaves nothing worth choosing between.
    if (strength.targetLoss <= 0 || std::abs(bestScore) >= MATE_IN_MAX_PLY) return;
    MoveList& list = *rootIterator.list;
    const int floor = bestScore - strength.lossCap;
    // The choice is a search of its own, with one more node budget: the search that found the
    // best move may have spent its own to the end.
    nodeLimit = static_cast<std::uint64_t>(nodes) + strength.softNodes;
    Move chosen = bestMove;
    int chosenMiss = strength.targetLoss;  // how far the best move's loss, 0, is from the target
    PvLine childLine, chosenLine;
    MoveBackup backup;
    int quietCount = 0;
    for (std::size_t i = 0; i < list.size; ++i) {
        Move& m = list.moves[i];
        if (m.sameMoveAs(bestMove)) continue;
        if (!makeLegalMove(board, m, backup)) continue;
        if (m.type == QUIET) ++quietCount;
        // Most moves are below the floor, which the zero-window test shows; the others get an
        // exact score up to the best's.
        const int s = searchRootMove(board, rootInfo, m, floor, bestScore + 1, depth, 0, quietCount,
                                     &childLine);
        board.unmakeMove(backup);
        // A move whose search was cut short has no score to go by; the choice so far stands.
        if (stopNow()) break;
        if (s <= floor || std::abs(s) >= MATE_IN_MAX_PLY) continue;
        const int miss = std::abs(bestScore - std::min(s, bestScore) - strength.targetLoss);
        if (miss < chosenMiss) {
            chosen = m;
            chosen.score = s;
            chosenMiss = miss;
            updatePv(&chosenLine, &childLine, m);
        }
    }
    if (chosen.sameMoveAs(bestMove)) return;
    // Weaker-move check: the chosen move must hold above the floor a little deeper too.
    nodeLimit = static_cast<std::uint64_t>(nodes) + strength.softNodes;
    if (!holdsAbove(board, chosen, depth + WEAKER_MOVE_CHECK_PLIES, floor)) return;
    chosenLine.length = playableLength(board, chosenLine);
    bestMove = chosen;
    ponderMove = chosenLine.length > 1 ? chosenLine.moves[1] : emptyMove;
    // The interface's last line is the move that will be played.
    reportIteration(&chosenLine, bestMove, static_cast<int>(timeManager->elapsedMs()),
                    services.table.fillPerMille(), depth, -MATE_SCORE, MATE_SCORE);
}

bool SimplePVSearch::holdsAbove(Board& board, const Move& move, int depth, int floor) {
    MoveBackup backup;
    if (!makeLegalMove(board, move, backup)) return false;
    SearchInfo child{rootInfo.eval, board.isInCheck(), false, move};
    PvLine scratch;
    const int s = -zwSearch(board, child, -floor, depth - 1, 1, &scratch, true);
    board.unmakeMove(backup);
    return !stopNow() && s > floor;
}

bool SimplePVSearch::playOverlookingAPiece(Board& board, int depth) {
    if (strength.lapse != Lapse::OVERLOOKED_PIECE) return false;
    Board seen = board;
    const Square unseen = overlookAPiece(seen, strength.lapseDraw);
    if (unseen == NONE) return false;
    // The root moves are the real ones, every one of them legal on the board the level sees;
    // only it does not think of taking a piece it does not see, so those captures go last and
    // out of its look.
    MoveList& list = *rootIterator.list;
    const std::size_t all = list.size;
    const auto looked =
        std::partition(list.moves, list.moves + all, [&](const Move& m) { return m.to != unseen; });
    list.size = static_cast<std::size_t>(looked - list.moves);
    SearchInfo seenRoot{staticEvaluation(seen, -MATE_SCORE, MATE_SCORE), false, false, emptyMove};
    nodeLimit = static_cast<std::uint64_t>(nodes) + strength.softNodes;
    Move believed = emptyMove;
    int lookDepth = 0;
    for (int d = 1; d <= depth && list.size > 0; ++d) {
        PvLine line;
        rootSearch(seen, seenRoot, -MATE_SCORE, MATE_SCORE, d, 0, &line);
        if (stopNow()) break;
        believed = line.moves[0];
        lookDepth = d;
    }
    list.size = all;
    if (lookDepth == 0 || believed.sameMoveAs(bestMove)) return false;

    // The move's true score and line, for the interface's last line, as deep as the look went
    // and the nodes allow; without them the best move is played after all.
    nodeLimit = static_cast<std::uint64_t>(nodes) + strength.softNodes;
    PvLine line;
    int scoredDepth = 0;
    for (int d = 1; d <= lookDepth; ++d) {
        MoveBackup backup;
        if (!makeLegalMove(board, believed, backup)) return true;
        PvLine childLine;
        const int s =
            searchRootMove(board, rootInfo, believed, -MATE_SCORE, MATE_SCORE, d, 0, 0, &childLine);
        board.unmakeMove(backup);
        if (stopNow()) break;
        believed.score = s;
        updatePv(&line, &childLine, believed);
        scoredDepth = d;
    }
    if (scoredDepth == 0) return true;
    line.length = playableLength(board, line);
    bestMove = believed;
    ponderMove = line.length > 1 ? line.moves[1] : emptyMove;
    reportIteration(&line, bestMove, static_cast<int>(timeManager->elapsedMs()),
                    services.table.fillPerMille(), scoredDepth, -MATE_SCORE, MATE_SCORE);
    return true;
}

}  // namespace tessovar
