// Endgame scaling: how much of the endgame value material that tends to draw still counts.
#pragma once

#include "board/board.h"

namespace tessovar::modern {

// The factor (out of SCALE_NORMAL) for the endgame value when `strong` is the side ahead.
int endgameScale(const Board& board, Color strong);

}  // namespace tessovar::modern
