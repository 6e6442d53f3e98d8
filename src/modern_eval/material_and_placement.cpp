// Material and the piece-square tables.
#include "modern_eval/evaluation_pass.h"

namespace tessovar::modern {

// Adds a material weight and a piece-square weight for each piece of one side, one bitboard per
// type.
template <bool TRACE>
void EvaluationPass<TRACE>::materialAndPlacement(Color c) {
    for (int type = PAWN; type <= KING; ++type) {
        for (Bitboard pieces = board.pieceBitboards[makePiece[c][type]]; pieces;) {
            // Popping the square also ends the loop; Black's a7 (48) mirrors to 8, index 4, as
            // White's a2.
            const int index = halfBoardIndex(c, popLowest(pieces));
            add(
                c, [type](auto& w) -> auto& { return w.material[type]; });
            add(
                c, [ type, index ](auto& w) -> auto& { return w.pieceSquare[type][index]; });
        }
    }
}

template class EvaluationPass<false>;
template class EvaluationPass<true>;

}  // namespace tessovar::modern
