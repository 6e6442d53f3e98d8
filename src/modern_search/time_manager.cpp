// The budget of a move from the clock: a soft limit checked between iterations and a hard
// limit checked while searching.
#include "modern_search/time_manager.h"

#include <algorithm>

namespace tessovar::modern {

namespace {

// Without "movestogo" the rest of the game is taken to last this many moves.
constexpr int MOVES_HORIZON = 30;
// The hard limit is at most this many soft limits...
constexpr double HARD_PER_SOFT = 4.0;
// ... and never more than this share of the clock.
constexpr double HARD_SHARE_OF_CLOCK = 0.75;
// Shortest budget: a search must at least complete its first iteration.
constexpr std::int64_t MINIMUM_BUDGET = 1;

}  // namespace

void TimeManager::init(const SearchLimits& limits, Color side, Clock::time_point startTime) {
    start = startTime;
    hasBudget = false;
    fixedTime = false;
    if (limits.infinite) return;
    if (limits.moveTime > 0) {
        hasBudget = true;
        fixedTime = true;
        softLimit = hardLimit = std::max(MINIMUM_BUDGET, limits.moveTime - limits.moveOverhead);
        return;
    }
    if (!limits.time[side]) return;
    hasBudget = true;
    const std::int64_t clock = *limits.time[side];
    const std::int64_t increment = limits.increment[side];
    const int horizon =
        limits.movesToGo > 0 ? std::min(limits.movesToGo, MOVES_HORIZON) : MOVES_HORIZON;
    // The clock as it will stand over the horizon, less the overhead of every move in it.
    const std::int64_t available =
        std::max<std::int64_t>(1, clock - limits.moveOverhead + increment * (horizon - 1) -
                                      limits.moveOverhead * horizon / 4);
    const std::int64_t safeClock = std::max<std::int64_t>(1, clock - limits.moveOverhead);
    softLimit = available / horizon;
    hardLimit = std::min<std::int64_t>(
        static_cast<std::int64_t>(static_cast<double>(softLimit) * HARD_PER_SOFT),
        static_cast<std::int64_t>(static_cast<double>(safeClock) * HARD_SHARE_OF_CLOCK));
    // The last move before the time control may use most of what is left.
    if (limits.movesToGo == 1)
        hardLimit = static_cast<std::int64_t>(static_cast<double>(safeClock) * HARD_SHARE_OF_CLOCK);
    softLimit = std::clamp(softLimit, MINIMUM_BUDGET, std::max(MINIMUM_BUDGET, hardLimit));
    hardLimit = std::max(hardLimit, MINIMUM_BUDGET);
}

}  // namespace tessovar::modern
