// The position keys drawn at start-up, and a key computed from the board afresh.
#include "board/zobrist.h"

#include "board/board.h"
#include "board/random.h"

namespace tessovar {

// Fills the key tables from the seeded generator and XORs the entries that match a board into one
// key, so initRandom and then initKeys must run before computeKey.
Key pieceSquareKeys[13][64];
Key sideKeys[3];
Key enPassantKeys[8];
Key castleKeys[16];

void initKeys() {
    // The EMPTY row takes 64 draws too, although computeKey skips it; leaving it out would shift
    // the later keys.
    for (auto& row : pieceSquareKeys)
        for (Key& k : row) k = random64();
    sideKeys[WHITE] = random64();
    sideKeys[BLACK] = random64();
    sideKeys[COLOR_NONE] = 0;
    for (Key& k : enPassantKeys) k = random64();
    for (Key& k : castleKeys) k = random64();
}

Key computeKey(const Board& board) {
    Key k = 0;
    for (Square s = 0; s < 64; ++s)
        if (board.squareToPiece[s] != EMPTY) k ^= pieceSquareKeys[board.squareToPiece[s]][s];
    k ^= castleKey(board.castleRights);
    if (board.enPassant != NONE) k ^= enPassantKeys[fileOf[board.enPassant]];
    k ^= sideKeys[board.sideToMove];
    return k;
}

}  // namespace tessovar
