// The "test" command: a timed round of move generation on four positions, with their keys.
#pragma once

#include <string_view>

#include "board/board.h"
#include "search/search_services.h"

namespace tessovar {

// Writes the board's diagram, one protocol line per rank, each line led by the prefix.
void printBoard(const Board& board, std::string_view prefix, const LineWriter& out);

// Times a million rounds of generating every move of the position and making and unmaking
// each, and writes the incremental key beside the recomputed one.
void selfTest(Board& board, const LineWriter& out);

// The "test" command: the self-test of four positions.
void testCommand(const LineWriter& out);

}  // namespace tessovar
