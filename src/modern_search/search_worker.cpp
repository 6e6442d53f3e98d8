// The worker's bookkeeping: node counting, polling, draws and the principal variation.
#include "modern_search/search_worker.h"

#include <algorithm>

namespace tessovar::modern {

namespace {

// The clock and the signals are looked at every this many nodes: often enough to stop within
// a millisecond, rarely enough to cost nothing.
constexpr std::uint64_t POLL_INTERVAL = 1024;

}  // namespace

SearchWorker::SearchWorker() {
    clear();
}

void SearchWorker::clear() {
    completed = 0;
    history.clear();
    evaluator.clear();
}

int SearchWorker::quietHistory(const StackEntry* ss, MoveCode move) const {
    const Piece piece = board.squareToPiece[fromOf(move)];
    return history.butterfly[board.sideToMove][fromOf(move)][toOf(move)] +
           (*(ss - 1)->continuation)[piece][toOf(move)] +
           (*(ss - 2)->continuation)[piece][toOf(move)];
}

void SearchWorker::updateQuietHistories(StackEntry* ss, MoveCode move, int bonus) {
    const Piece piece = board.squareToPiece[fromOf(move)];
    updateHistory(history.butterfly[board.sideToMove][fromOf(move)][toOf(move)], bonus);
    // The null move's table stays empty.
    for (const StackEntry* back : {ss - 1, ss - 2})
        if (isRealMove(back->move))
            updateHistory(
                history.continuation[back->movedPiece][toOf(back->move)][piece][toOf(move)], bonus);
}

void SearchWorker::updateCaptureHistory(MoveCode move, int bonus) {
    const Piece piece = board.squareToPiece[fromOf(move)];
    const Piece target = board.squareToPiece[toOf(move)];
    updateHistory(history.capture[piece][toOf(move)][target == EMPTY ? PAWN : pieceType[target]],
                  bonus);
}

void SearchWorker::updateStats(StackEntry* ss, MoveCode best, bool bestIsQuiet, int depth,
                               const MoveCode* quiets, int quietCount, const MoveCode* captures,
                               int captureCount) {
    const int bonus = historyBonus(depth);
    if (bestIsQuiet) {
        if (ss->killers[0] != best) {
            ss->killers[1] = ss->killers[0];
            ss->killers[0] = best;
        }
        const StackEntry* previous = ss - 1;
        if (isRealMove(previous->move))
            history.counterMove[previous->movedPiece][toOf(previous->move)] = best;
        updateQuietHistories(ss, best, bonus);
        for (int i = 0; i < quietCount; ++i) updateQuietHistories(ss, quiets[i], -bonus);
    } else {
        updateCaptureHistory(best, bonus);
    }
    for (int i = 0; i < captureCount; ++i) updateCaptureHistory(captures[i], -bonus);
}

void SearchWorker::setNetwork(const network::Network* net) {
    if (net)
        accumulators = std::make_unique<network::AccumulatorStack>(*net);
    else
        accumulators.reset();
}

int SearchWorker::evaluate() {
    // The network's score is kept clear of the mate scores, which it has no business giving.
    if (accumulators)
        return std::clamp(accumulators->evaluate(board), VALUE_MATED_IN_MAX_PLY + 1,
                          VALUE_MATE_IN_MAX_PLY - 1);
    return evaluator.evaluate(board);
}

bool SearchWorker::isDrawn(const StackEntry* ss) const {
    if (board.fiftyMoveCounter >= 100) return true;
    // A position repeated since the root is a draw at its first repetition: whatever the
    // side to move could win by varying, it could vary earlier. One from before the root is a
    // draw only as a third occurrence.
    const int reach = std::min(board.fiftyMoveCounter, ss->pliesFromNull);
    int earlier = 0;
    for (int back = 4; back <= reach; back += 2) {
        if (board.historyAt(board.moveCounter - back) != board.key) continue;
        if (back < ss->ply || ++earlier == 2) return true;
    }
    // Kings alone, or with one minor piece: no mate is possible.
    const int pieces = board.colorPieceCount[WHITE] + board.colorPieceCount[BLACK];
    if (pieces <= 3) {
        const Bitboard majorsAndPawns =
            board.pieceBitboards[WHITE_PAWN] | board.pieceBitboards[BLACK_PAWN] |
            board.pieceBitboards[WHITE_ROOK] | board.pieceBitboards[BLACK_ROOK] |
            board.pieceBitboards[WHITE_QUEEN] | board.pieceBitboards[BLACK_QUEEN];
        if (!majorsAndPawns) return true;
    }
    return false;
}

void SearchWorker::countNode() {
    const std::uint64_t n = nodes.load(std::memory_order_relaxed) + 1;
    nodes.store(n, std::memory_order_relaxed);
    if (n >= nextPoll) poll();
}

void SearchWorker::poll() {
    const std::uint64_t n = nodes.load(std::memory_order_relaxed);
    nextPoll = n + POLL_INTERVAL;
    if (nodeLimit) {
        // The limit counts every thread's nodes. Each thread looks again once it has searched
        // half its share of what is left, so that the looks come closer together towards the
        // end and the threads stop near the limit even when one of them is held up. A single
        // thread still stops at the limit exactly.
        const std::uint64_t total = shared->totalNodes();
        const std::uint64_t left = total < nodeLimit ? nodeLimit - total : 0;
        const std::uint64_t share =
            left / (2 * std::max<std::size_t>(shared->nodeCounters.size(), 1));
        nextPoll = std::min(nextPoll, n + std::max<std::uint64_t>(share, 1));
        if (total >= nodeLimit) shared->stopped.store(true, std::memory_order_relaxed);
    }
    // The signals and the clock are the main thread's to watch: it stops the others.
    if (helper > 0) return;
    if (shared->signals.stop.load(std::memory_order_relaxed))
        shared->stopped.store(true, std::memory_order_relaxed);
    if (shared->pondering.load(std::memory_order_relaxed)) {
        if (!shared->signals.ponderhit.load(std::memory_order_relaxed)) return;
        shared->pondering.store(false, std::memory_order_relaxed);
        shared->time.restart(Clock::now());
    }
    // The first iteration always completes, so that there is a searched move to play.
    if (completed >= 1 && shared->time.hardLimitReached())
        shared->stopped.store(true, std::memory_order_relaxed);
}

void SearchWorker::updatePv(int ply, MoveCode move) {
    pvTable[ply][ply] = move;
    for (int i = ply + 1; i < pvLength[ply + 1]; ++i) pvTable[ply][i] = pvTable[ply + 1][i];
    pvLength[ply] = std::max(pvLength[ply + 1], ply + 1);
}

}  // namespace tessovar::modern
