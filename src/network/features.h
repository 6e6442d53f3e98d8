// The input features (a piece on a square, seen from one side) and the changes a move makes
// to them.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "network/network_shape.h"

namespace tessovar::network {

// Black sees the board turned over: its own pieces are "own" and its first rank is rank 1, so
// that one set of weights serves both sides.
constexpr int featureIndex(Color perspective, Piece piece, Square square) {
    const int relative = pieceColor[piece] == perspective ? 0 : 1;
    const Square oriented = perspective == WHITE ? square : square ^ 56;
    return (relative * 6 + pieceType[piece]) * 64 + oriented;
}

struct PieceOnSquare {
    std::uint8_t piece;
    std::uint8_t square;
};

// What a move takes off the board and puts on it. A castling moves two pieces, a capturing
// promotion takes two off and puts one on; no move does more.
struct FeatureChange {
    static constexpr int MAX_PIECES = 2;
    PieceOnSquare removed[MAX_PIECES];
    PieceOnSquare added[MAX_PIECES];
    std::uint8_t removedCount = 0;
    std::uint8_t addedCount = 0;

    void remove(Piece p, Square s) {
        removed[removedCount++] = {static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(s)};
    }
    void add(Piece p, Square s) {
        added[addedCount++] = {static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(s)};
    }
};

// The change that makeMove(m) will make, worked out from the board before the move, by the
// same rules: captures, en passant, promotions, and castling both as the king's two-square
// move and, in Chess960, as the king taking its own rook.
FeatureChange moveFeatures(const Board& before, const Move& m);

}  // namespace tessovar::network
