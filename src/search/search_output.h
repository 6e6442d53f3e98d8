// The text of the search's protocol lines: score, node rate, the iteration's report.
#pragma once

#include <cstdint>
#include <string>

#include "search/search_bounds.h"
#include "search/search_records.h"

namespace tessovar {

// "cp N" or "mate N", and whether the score is a bound of the window that produced it.
std::string scoreText(int value, int alpha, int beta);
std::uint64_t nodesPerSecond(NodeCount nodes, std::int64_t timeMs);

// The three lines of an iteration's report: the depth, the principal variation (with its rank
// among several lines when `rank` > 0) and the node count.
std::string depthText(int depth);
std::string variationText(const PvLine& line, int score, Window window, int depth, int time,
                          int rank, NodeCount nodes);
std::string nodesText(NodeCount nodes, int time, int hashfull);

}  // namespace tessovar
