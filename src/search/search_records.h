// The records a node hands to its children, the principal-variation line and the root's window.
#pragma once

#include "board/board.h"
#include "search/search_bounds.h"

namespace tessovar {

// What a parent tells its child about the node it is entering.
struct SearchInfo {
    // The node's static evaluation once the zero-window search has computed it; until then
    // the value the parent carried.
    int eval = -MATE_SCORE;
    // The move that led here gave check.
    bool inCheck = false;
    // Reached by the first legal move of a principal-variation node: the quiescence search then
    // neither prunes nor takes table cut-offs.
    bool firstPvMove = false;
    // The empty move at the root.
    Move move = emptyMove;
};

// A line is read only up to its length; the first two entries are kept empty as well, since an
// iteration takes its best and ponder moves from there.
struct PvLine {
    PvLine() : length(0) { moves[0] = moves[1] = emptyMove; }
    int length;
    union {
        Move moves[MAX_PLY + 1];
    };
};

// The window of a root search.
struct Window {
    int alpha;
    int beta;
};

// The line becomes the move followed by the child's line.
void updatePv(PvLine* line, const PvLine* childLine, const Move& move);
// How many moves from the start of the line can be played one after another, legally, from
// the position.
int playableLength(Board& board, const PvLine& line);

}  // namespace tessovar
