// The limits of one search, as a "go" command gives them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessovar::modern {

// Times are in milliseconds. A field left at its default sets no limit; with none set at all
// the search runs until it is stopped, like "go infinite".
struct SearchLimits {
    std::optional<std::int64_t> time[2];  // by colour: wtime, btime
    std::int64_t increment[2] = {0, 0};   // winc, binc
    int movesToGo = 0;
    std::int64_t moveTime = 0;
    int depth = 0;
    std::uint64_t nodes = 0;
    int mate = 0;  // in moves
    bool infinite = false;
    bool ponder = false;
    // The root moves to consider, in coordinate notation; empty for all.
    std::vector<std::string> searchMoves;
    int multiPV = 1;
    // What the interface and the pipes take from every move's time.
    std::int64_t moveOverhead = 10;
};

}  // namespace tessovar::modern
