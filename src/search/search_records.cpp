#include <algorithm>

#include "search/simple_pv_search.h"

namespace tessovar {

void SimplePVSearch::updatePv(PvLine* line, const PvLine* childLine, const Move& move) {
    // A child line can be left over from an earlier sibling; the copy never runs past the
    // line's storage.
    const int length = std::clamp(childLine->length, 0, MAX_PLY);
    line->moves[0] = move;
    std::copy(childLine->moves, childLine->moves + length, line->moves + 1);
    line->length = length + 1;
}

bool SimplePVSearch::isPassedPawnPush(const Board& board, const Move& move) {
    const Piece piece = board.squareToPiece[move.to];
    if (pieceType[piece] != PAWN) return false;
    const Bitboard others =
        (board.pieceBitboards[WHITE_PAWN] | board.pieceBitboards[BLACK_PAWN]) & ~squareBit[move.to];
    return (others & passedPawnMask[pieceColor[piece]][move.to]) == 0;
}

}  // namespace tessovar
