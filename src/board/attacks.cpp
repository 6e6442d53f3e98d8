// Castling permission, the validity of a stored move, and the draw rules.
#include "board/board.h"

namespace tessovar {

// Answers questions about the current position without changing it. A stored move is tested
// against attack tables and occupancy instead of a generated list, with standard castling passed
// on to canCastle. The result is pseudo-legal: whether an ordinary move leaves the mover's king
// attacked is not tested here. The draw test depends on the key history and fifty-move counter
// being current.
bool Board::canCastle(Color c, int wing) const {
    if (hasCastled[c]) return false;
    if (castleRights[c] != 3 && castleRights[c] != wing) return false;
    if (occupied() & castleEmptyMask[c][wing]) return false;
    const Square king = kingSquare(c);
    if (king == NONE || isAttacked(c, king)) return false;
    const int base = c == WHITE ? 0 : 56;
    if ((wing & 1) && (isAttacked(c, base + F1) || isAttacked(c, base + G1))) return false;
    // B1 or B8 must be empty but may be attacked, since the king crosses only D and C.
    if ((wing & 2) && (isAttacked(c, base + D1) || isAttacked(c, base + C1))) return false;
    return true;
}

bool Board::isMoveValid(const Move& m) const {
    if (m.from < 0 || m.from >= 64 || m.to < 0 || m.to >= 64) return false;
    const Piece piece = squareToPiece[m.from];
    if (piece == EMPTY) return false;
    const Color us = pieceColor[piece];
    if (us != sideToMove) return false;
    const Piece target = squareToPiece[m.to];
    if (pieceColor[target] == us) return chess960 && isChess960CastlingValid(m);
    const Bitboard to = squareBit[m.to];
    const Bitboard occ = occupied();
    switch (pieceType[piece]) {
        case KING:
            if (chess960) return (kingAttacks[m.from] & to) != 0;
            if ((m.from == E1 && m.to == G1) || (m.from == E8 && m.to == G8))
                return canCastle(sideToMove, 1);
            if ((m.from == E1 && m.to == C1) || (m.from == E8 && m.to == C8))
                return canCastle(sideToMove, 2);
            return (kingAttacks[m.from] & to) != 0;
        case KNIGHT:
            return (knightAttacks[m.from] & to) != 0;
        case BISHOP:
            return (bishopAttacks(m.from, occ) & to) != 0;
        case ROOK:
            return (rookAttacks(m.from, occ) & to) != 0;
        case QUEEN:
            return (queenAttacks(m.from, occ) & to) != 0;
        case PAWN: {
            if (pawnAttacks(us, m.from) & to) {
                if (occ & to) return true;
                // enPassant is the pawn's own square: a black pawn on d5 (35) is taken by landing
                // on d6, 35 + 8 = 43.
                return enPassant != NONE && m.to == (us == WHITE ? enPassant + 8 : enPassant - 8);
            }
            if (pawnPushes(us, m.from) & to) {
                if (occ & to) return false;
                const int step = m.to - m.from;
                // From e2 (12) to e4 (28) the step is 16, so square 20 (e3) must be empty too.
                if (step == 16 || step == -16) return (occ & squareBit[m.from + step / 2]) == 0;
                return true;
            }
            return false;
        }
        default:
            return false;
    }
}

bool Board::isDraw() const {
    // Every rule below answers "drawn", so testing the fifty-move rule first changes no result;
    // it keeps the repetition scan within the last 99 plies of the key history.
    if (fiftyMoveCounter > 99) return true;
    // The same side is to move only at even distances, and a position needs at least four plies to
    // recur. One earlier occurrence is enough; a counter of 6 compares the keys 4 and 6 plies
    // back.
    for (int i = 4; i <= fiftyMoveCounter && moveCounter - i >= 0; i += 2)
        if (historyAt(moveCounter - i) == key) return true;

    if (!pieceBitboards[WHITE_PAWN] && !pieceBitboards[BLACK_PAWN]) {
        const Bitboard minorsAndKings = pieceBitboards[WHITE_KNIGHT] |
                                        pieceBitboards[WHITE_BISHOP] | pieceBitboards[WHITE_KING] |
                                        pieceBitboards[BLACK_KNIGHT] |
                                        pieceBitboards[BLACK_BISHOP] | pieceBitboards[BLACK_KING];
        // Equality rules out rooks and queens; at most three pieces then means two kings with no
        // more than one knight or bishop.
        if (minorsAndKings == occupied() && popCount(minorsAndKings) <= 3) return true;
    }
    return false;
}

}  // namespace tessovar
