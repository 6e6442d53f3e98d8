// The Zobrist keys of pieces, side to move, en passant and castling rights.
#pragma once

#include "board/types.h"

namespace tessovar {

class Board;

extern Key pieceSquareKeys[13][64];
extern Key sideKeys[3];
extern Key enPassantKeys[8];
extern Key castleKeys[16];

// Draws the key tables from the seeded generator; every key depends on the draw order.
void initKeys();
Key computeKey(const Board& board);

inline Key castleKey(const int* rights) {
    return castleKeys[rights[WHITE] * 4 + rights[BLACK]];
}

}  // namespace tessovar
