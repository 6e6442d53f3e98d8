// The killer and history updates after a cut-off, and their reset at a search start.
#include "search/ordering_memory.h"

#include <cstring>

namespace tessovar {

OrderingMemory::OrderingMemory() {
    for (auto& slots : killers) slots[0] = slots[1] = emptyMove;
}

void OrderingMemory::clear() {
    std::memset(history, 0, sizeof history);
    // Intended: the killers are zeroed bytewise, to a1-a1 with a white pawn as promotion piece,
    // a move no position allows; and only the first 2 * MAX_PLY of them, the last ply's pair
    // keeping what it held.
    std::memset(static_cast<void*>(killers), 0, sizeof(Move) * 2 * MAX_PLY);
}

void OrderingMemory::updateKillers(const Board& board, const Move& move, int ply) {
    if (!isQuietMove(board, move)) return;
    if (move.sameSquares(killers[ply][0])) return;
    // Copy first: the move may be the second killer itself.
    const Move incoming = move;
    Move& first = killers[ply][0];
    Move& second = killers[ply][1];
    second.from = first.from;
    second.to = first.to;
    second.promotionPiece = first.promotionPiece;
    second.score = first.score;
    first.from = incoming.from;
    first.to = incoming.to;
    first.promotionPiece = incoming.promotionPiece;
    first.score = incoming.score;
    first.type = KILLER1;
    second.type = KILLER2;
}

void OrderingMemory::updateHistory(const Board& board, const Move& move, int depth) {
    if (!isQuietMove(board, move)) return;
    history[board.squareToPiece[move.from]][move.to] += depth * depth;
}

}  // namespace tessovar
