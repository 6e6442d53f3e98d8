// Threats: pawns and pieces attacking enemy pieces that are worth attacking.
#include "modern_eval/evaluation_pass.h"

namespace tessovar::modern {

// Counts one side's attacks on enemy pieces by intersecting both sides' attack maps, so those maps
// must be filled for both colours first. One victim can score under several terms.
template <bool TRACE>
void EvaluationPass<TRACE>::threats(Color c) {
    const Color them = ~c;
    const Bitboard kingAndPawns =
        board.pieceBitboards[makePiece[them][KING]] | board.pieceBitboards[makePiece[them][PAWN]];
    const Bitboard nonPawnEnemies = board.colorBitboards[them] & ~kingAndPawns;
    const Bitboard enemies =
        board.colorBitboards[them] & ~board.pieceBitboards[makePiece[them][KING]];

    const int byPawn = popCount(attackedBy[c][PAWN] & nonPawnEnemies);
    if (byPawn)
        add(
            c, [](auto& w) -> auto& { return w.threatByPawn; }, byPawn);

    // Pieces the enemy's pawns defend, and those defended too weakly to hold.
    const Bitboard pawnDefended = nonPawnEnemies & attackedBy[them][PAWN];
    // Two defenders hold a square only while we attack it fewer than twice; a pawn's guard always
    // holds it.
    const Bitboard strong = attackedBy[them][PAWN] | (attackedTwice[them] & ~attackedTwice[c]);
    const Bitboard weak = enemies & ~strong & attackedBy[c][ALL_PIECES];

    // Pawn-defended pieces count here though they are not weak; a victim hit by both knight and
    // bishop scores once.
    for (Bitboard b = (pawnDefended | weak) & (attackedBy[c][KNIGHT] | attackedBy[c][BISHOP]); b;) {
        const int victim = pieceType[board.squareToPiece[popLowest(b)]];
        add(
            c, [victim](auto& w) -> auto& { return w.threatByMinor[victim]; });
    }
    for (Bitboard b = weak & attackedBy[c][ROOK]; b;) {
        const int victim = pieceType[board.squareToPiece[popLowest(b)]];
        add(
            c, [victim](auto& w) -> auto& { return w.threatByRook[victim]; });
    }
    // A knight defended once and attacked twice hangs; a pawn in that position does not, it must
    // be undefended.
    const int hanging =
        popCount(weak & (~attackedBy[them][ALL_PIECES] | (nonPawnEnemies & attackedTwice[c])));
    if (hanging)
        add(
            c, [](auto& w) -> auto& { return w.hangingPiece; }, hanging);
}

template class EvaluationPass<false>;
template class EvaluationPass<true>;

}  // namespace tessovar::modern
