// Moves packed into 16 bits, the form the table, the killers and the variations keep them in.
#pragma once

#include <cstdint>

#include "board/board.h"

namespace tessovar::modern {

// Bits 0-5 the origin, 6-11 the target, 12-14 the promotion's piece type (0 for none). A move
// from a1 to a1 does not exist, so 0 means "no move".
using MoveCode = std::uint16_t;
inline constexpr MoveCode NO_MOVE = 0;
// The null move, b1 to b1: what the stack records for a node that passed.
inline constexpr MoveCode NULL_MOVE = 65;

// A move of a piece: neither none nor the null move.
constexpr bool isRealMove(MoveCode code) {
    return code != NO_MOVE && code != NULL_MOVE;
}

constexpr MoveCode encodeMove(const Move& m) {
    const int promotion = m.promotionPiece == EMPTY ? 0 : pieceType[m.promotionPiece];
    return static_cast<MoveCode>(m.from | (m.to << 6) | (promotion << 12));
}

constexpr Square fromOf(MoveCode code) {
    return code & 63;
}
constexpr Square toOf(MoveCode code) {
    return (code >> 6) & 63;
}
constexpr bool isPromotionCode(MoveCode code) {
    return (code >> 12) != 0;
}

// The move for the side to move; the promotion piece takes that side's colour.
constexpr Move decodeMove(MoveCode code, Color side) {
    const int promotion = code >> 12;
    return Move{fromOf(code), toOf(code),
                promotion ? makePiece[side][promotion] : static_cast<int>(EMPTY), 0, UNSCORED};
}

// A move that takes an enemy piece. Chess960 castling lands on the mover's own rook and is no
// capture.
inline bool isCaptureMove(const Board& board, const Move& m) {
    const Piece target = board.squareToPiece[m.to];
    return (target != EMPTY && pieceColor[target] != board.sideToMove) ||
           board.isEnPassantCapture(m);
}

// Whether a move from the table or a killer slot can be made in this position: the board's
// pseudo-legality test, and a promotion exactly when a pawn reaches the last rank (a key
// collision can pair any move with any position). The king's safety is tested after making.
inline bool isPseudoLegal(const Board& board, MoveCode code) {
    if (code == NO_MOVE) return false;
    const Move m = decodeMove(code, board.sideToMove);
    if (!board.isMoveValid(m)) return false;
    const bool pawn = pieceType[board.squareToPiece[m.from]] == PAWN;
    const bool lastRank = rankOfSquare(m.to) == 0 || rankOfSquare(m.to) == 7;
    return (pawn && lastRank) == isPromotionCode(code);
}

}  // namespace tessovar::modern
