// The "go" line read by the protocol's own rules, as the modern search takes its limits.
#pragma once

#include <string>

#include "modern_search/search_limits.h"

namespace tessovar {

// Reads every token the protocol defines (wtime, btime, winc, binc, movestogo, movetime,
// depth, nodes, mate, infinite, ponder, searchmoves and the moves behind it) wherever it
// stands; other words are passed over. A number that does not read counts as 0, one beyond
// the field's range as its nearest end. Given limits of 0 or less (depth, nodes, movetime) ask
// for the least search, not none; MultiPV and Move Overhead come from the options, not the
// line.
modern::SearchLimits readGoLine(const std::string& line);

}  // namespace tessovar
