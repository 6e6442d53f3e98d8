#pragma once

#include <cstdint>
#include <functional>

#include "board/board.h"

namespace tessovar {

// Counts the legal move paths of the given depth the plain way: every pseudo-legal move of
// generateAllMoves is made and kept when it leaves the mover's king safe. A check of the
// generators that shares nothing with the search's staged move ordering.
std::uint64_t plainPerft(Board& board, int depth);

// The same count split by root move; onRootMove sees each legal root move and its count.
std::uint64_t plainPerftDivide(Board& board, int depth,
                               const std::function<void(const Move&, std::uint64_t)>& onRootMove);

}  // namespace tessovar
