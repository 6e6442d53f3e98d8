// A beginner's lapses: the board as he sees it with a piece overlooked, and his narrow look.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/move_list.h"

namespace tessovar {

// The moves of this many of its pieces are all that a narrow look takes in.
inline constexpr int NARROW_LOOK_PIECES = 2;

// Takes off `seen` the piece of the opponent of the side to move that a player overlooks,
// drawn by `draw`, and returns its square; NONE, with `seen` as it was, when he may overlook
// none. In check he overlooks nothing, and he never overlooks the king nor a piece whose
// absence would change the rules of the position: one that shields its own king from a check,
// one that stands on a line between the player's king and another of its pieces (its absence
// would check the player or pin one of his pieces), the pawn that may be taken en passant, or
// a rook that may still castle. Every legal move of the real position but the captures of the
// piece is then still legal on `seen`.
Square overlookAPiece(Board& seen, std::uint64_t draw);

// Leaves in `list` only the moves of NARROW_LOOK_PIECES of the mover's pieces, drawn by `draw`
// among those that have a move there; a list with no more pieces than that is left whole.
void narrowTheLook(MoveList& list, std::uint64_t draw);

}  // namespace tessovar
