// The static exchange evaluation: whether a move wins at least a given amount once every
// capture on its target square has been played out, least valuable attacker first.
#pragma once

#include "board/board.h"

namespace tessovar::modern {

// The exchange values of the pieces by type (the king's is never given up).
inline constexpr int exchangeValue[7] = {100, 300, 300, 500, 900, 0, 0};

// True when the move's exchange wins at least `threshold` centipawns for the mover. Pins are
// ignored; a promotion is valued as a pawn move; Chess960 castling exchanges nothing.
bool exchangeAtLeast(const Board& board, const Move& move, int threshold);

}  // namespace tessovar::modern
