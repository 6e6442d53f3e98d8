// How deep each move is searched: check extension, late-move reduction, passed-pawn push.
#pragma once

#include "board/bitboard.h"
#include "board/board.h"
#include "search/ordering_memory.h"

namespace tessovar {

// Check extension: the moves of a node in check are searched this much deeper.
inline constexpr int CHECK_EXTENSION = 1;

// Late-move reduction: from the third quiet move on, at three plies and more, a quiet move
// that gives no check and pushes no passed pawn is searched a ply shallower; from eight plies
// on, one the history has never seen cut off loses a ply more for every eight of depth.
inline constexpr int LMR_MIN_QUIET_MOVES = 3;
inline constexpr int LMR_MIN_DEPTH = 3;
inline constexpr int LMR_DEEP_DEPTH = 8;
inline constexpr int LMR_DEPTH_PER_EXTRA_PLY = 8;

// Asked after the move is made, so the moved piece stands on its target: a pawn that no pawn
// of either colour stops or guards on its way.
inline bool isPassedPawnPush(const Board& board, const Move& move) {
    const Piece piece = board.squareToPiece[move.to];
    if (pieceType[piece] != PAWN) return false;
    const Bitboard others =
        (board.pieceBitboards[WHITE_PAWN] | board.pieceBitboards[BLACK_PAWN]) & ~squareBit[move.to];
    return (others & passedPawnMask[pieceColor[piece]][move.to]) == 0;
}

// The one rule of extensions and reductions, for every node search. The board is the one
// after the move. Returns whether the move is reduced.
inline bool extendOrReduce(int& extension, int& reduction, const Board& board, const Move& move,
                           int depth, int quietCount, bool inCheck, bool givesCheck, bool firstFlag,
                           const OrderingMemory& memory) {
    extension = 0;
    reduction = 0;
    // Check extension: every move out of check is searched deeper, and none is reduced.
    if (inCheck) {
        extension = CHECK_EXTENSION;
        return false;
    }
    if (move.type != QUIET || givesCheck) return false;
    if (isPassedPawnPush(board, move)) return false;
    // Late-move reduction: late quiet moves rarely cut off, so they get less depth first.
    if (quietCount < LMR_MIN_QUIET_MOVES || depth < LMR_MIN_DEPTH) return false;
    reduction = 1;
    if (!firstFlag && depth >= LMR_DEEP_DEPTH &&
        memory.history[board.squareToPiece[move.to]][move.to] == 0)
        reduction = depth / LMR_DEPTH_PER_EXTRA_PLY + 1;
    return true;
}

}  // namespace tessovar
