// Which pieces a move takes off and puts on, read from the board before it is made.
#include "network/features.h"

namespace tessovar::network {

namespace {

// Standard castling: the rook's squares by colour and wing (0 king side, 1 queen side).
constexpr Square rookHome[2][2] = {{H1, A1}, {H8, A8}};
constexpr Square rookCastled[2][2] = {{F1, D1}, {F8, D8}};
// Where king and rook end up in Chess960, as files by wing: the squares of standard chess.
constexpr File castledKingFile[2] = {6, 2};
constexpr File castledRookFile[2] = {5, 3};

}  // namespace

FeatureChange moveFeatures(const Board& before, const Move& m) {
    FeatureChange change;
    const Square from = m.from, to = m.to;
    const Piece piece = before.squareToPiece[from];
    const Piece captured = before.squareToPiece[to];
    const Color us = pieceColor[piece];
    // makeMove castles only while the side may: the same test here, so that both agree even on
    // a move that looks like castling and is not.
    const bool mayCastle = !before.hasCastled[us] && before.castleRights[us] != 0;

    if (pieceType[piece] == KING && mayCastle) {
        if (before.chess960 && captured == makePiece[us][ROOK]) {
            const int wing = to > from ? 0 : 1;
            const Square base = us == WHITE ? A1 : A8;
            change.remove(piece, from);
            change.remove(captured, to);
            change.add(piece, base + castledKingFile[wing]);
            change.add(captured, base + castledRookFile[wing]);
            return change;
        }
        const Square home = us == WHITE ? E1 : E8;
        if (!before.chess960 && from == home && (to == home + 2 || to == home - 2)) {
            const int wing = to == home + 2 ? 0 : 1;
            const Piece rook = makePiece[us][ROOK];
            change.remove(piece, from);
            change.remove(rook, rookHome[us][wing]);
            change.add(piece, to);
            change.add(rook, rookCastled[us][wing]);
            return change;
        }
    }

    change.remove(piece, from);
    if (captured != EMPTY) {
        change.remove(captured, to);
    } else if (pieceType[piece] == PAWN && before.enPassant != NONE &&
               fileOfSquare(from) != fileOfSquare(to)) {
        // The board's en-passant square is that of the pawn that made the double step.
        change.remove(makePiece[~us][PAWN], before.enPassant);
    }
    change.add(m.promotionPiece == EMPTY ? piece : Piece(m.promotionPiece), to);
    return change;
}

}  // namespace tessovar::network
