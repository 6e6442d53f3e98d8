// What makes a FEN text unfit to be read as a position, for the engine and the tool alike.
#pragma once

#include <string>
#include <string_view>

#include "board/board.h"

namespace tessovar {

// How strictly the fields that the board reads safely, whatever they hold, are judged. The
// tool is typed by hand and holds them to their exact form; the engine takes them as the board
// reads them, as it always has: a counter out of range is clamped, an en-passant square on
// which no pawn can take is ignored, and so are the castling rights the board cannot use (a
// rook's file in standard chess, a right whose king or rook is not at home).
enum class FenFields { EXACT, AS_READ };

// What is wrong with the FEN, or an empty string when the board can read it as a position:
// eight ranks of eight squares, one king a side, no pawn on the first or last rank, and side,
// castling and en-passant fields that parse; the two move counters may be left out. A Chess960
// castling field may also name rooks by their files (X-FEN and Shredder-FEN).
std::string fenProblem(std::string_view fen, bool chess960, FenFields fields = FenFields::EXACT);

// What makes a position read from a FEN one that no game reaches and the search cannot play
// from: the side not to move in check (its king could be taken). Empty when there is none.
std::string setUpProblem(const Board& board);

}  // namespace tessovar
