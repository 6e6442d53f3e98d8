#pragma once

#include <chrono>
#include <cstdint>
#include <limits>

#include "board/types.h"

namespace tessovar {

// The playing strength the engine can be asked for, on the scale of Stockfish's own limited
// strength. The strongest setting is the engine at full strength (measured in games at
// 10+0.1 and 40/10, rounded down to 50); it plays without any limit.
inline constexpr int MINIMUM_ELO = 800;
inline constexpr int FULL_STRENGTH_ELO = 1900;

// How a search plays below full strength. Every field at its default leaves the search as it
// is: no node limit, no noise, no wait.
//
// A weaker player mostly sees less: the node budget makes the search shallower, so the moves
// it misses are the deep ones. He also misjudges the candidates a little, which the root
// noise stands for: each root move is scored with a fixed offset of at most `rootNoise`
// centipawns, the same for the whole search, so a move is only ever preferred to one that
// looks at most twice that much better. And he takes his time, so the best move is not sent
// before `thinkUntil` (between 30 % and 70 % of the clock's budget), however soon the nodes
// run out.
struct StrengthLimit {
    // No new iteration starts once the search has used this many nodes.
    std::uint64_t softNodes = std::numeric_limits<std::uint64_t>::max();
    // From the second iteration on, the search stops inside an iteration here; the first
    // iteration always completes, so there is always a searched move to play.
    std::uint64_t hardNodes = std::numeric_limits<std::uint64_t>::max();
    int rootNoise = 0;
    std::uint64_t seed = 0;
    bool waits = false;
    std::chrono::steady_clock::time_point thinkUntil{};

    // The offset of one root move's score, in [-rootNoise, rootNoise]: drawn from the move and
    // the seed, so that every iteration of the search sees the same one.
    int rootBias(const Move& move) const;
};

// The limit for a rating, for a search whose clock budget is `budgetMs` (0 when it has none)
// and that started at `start`. At full strength (or above) nothing is limited.
StrengthLimit strengthLimitFor(int elo, std::int64_t budgetMs, std::uint64_t seed,
                               std::chrono::steady_clock::time_point start);

// The node budget of one move at a rating below full strength.
std::uint64_t nodeBudgetFor(int elo);
// The amplitude of the root noise at a rating, in centipawns.
int rootNoiseFor(int elo);

}  // namespace tessovar
