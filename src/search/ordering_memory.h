// The two memories that order quiet moves: the killer moves of each ply and the history table.
#pragma once

#include "board/board.h"
#include "search/search_bounds.h"

namespace tessovar {

// Neither a capture nor a promotion: the moves the killers and the history remember.
inline bool isQuietMove(const Board& board, const Move& move) {
    return move.from != NONE && !board.isCapture(move) && move.promotionPiece == EMPTY;
}

// What a search has learnt about quiet moves that refuted a position: the last two at each
// ply, and every one's cut-offs weighed by the depth they came at.
struct OrderingMemory {
    OrderingMemory();

    // Forgets the earlier search's moves, as every search start does.
    void clear();
    // The update after a cut-off; it runs after the move is taken back, so the board shows the
    // position the move was made in.
    void updateKillers(const Board& board, const Move& move, int ply);
    void updateHistory(const Board& board, const Move& move, int depth);

    Move killers[MAX_PLY + 1][2];
    int history[13][64] = {};
};

}  // namespace tessovar
