// One ply of the search stack: what a node leaves for its children and its parent.
#pragma once

#include "board/types.h"
#include "modern_search/history.h"
#include "modern_search/move_code.h"
#include "modern_search/search_values.h"

namespace tessovar::modern {

struct StackEntry {
    int ply = 0;
    // The move made from this node to reach the child, and the piece that made it.
    MoveCode move = NO_MOVE;
    Piece movedPiece = EMPTY;
    // The continuation history that follows that move.
    const PieceToHistory* continuation = nullptr;
    int staticEval = VALUE_NONE;
    // The last two quiet moves that refuted a node of this ply.
    MoveCode killers[2] = {NO_MOVE, NO_MOVE};
    bool inCheck = false;
    // The move a singular test leaves out, and the double extensions made on the way here.
    MoveCode excludedMove = NO_MOVE;
    int doubleExtensions = 0;
    // Plies since the last null move or the root, whichever is nearer: repetitions are looked
    // for no further back.
    int pliesFromNull = 0;
};

}  // namespace tessovar::modern
