// The time manager: owns the limits' clock budget, the search's start and the stop rules.
#pragma once

#include <chrono>
#include <cstdint>

#include "board/types.h"
#include "modern_search/search_limits.h"

namespace tessovar::modern {

using Clock = std::chrono::steady_clock;

class TimeManager {
  public:
    // Reads the limits for the side to move; the budget counts from `start`.
    void init(const SearchLimits& limits, Color side, Clock::time_point start);
    // After "ponderhit" the budget starts again, as if the move had been asked for now.
    void restart(Clock::time_point now) { start = now; }

    std::int64_t elapsed() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    }
    bool timed() const { return hasBudget; }
    // Past the hard limit the search stops where it is.
    bool hardLimitReached() const { return hasBudget && elapsed() >= hardLimit; }
    // Between iterations: the soft limit, scaled by how settled the search looks (1.0 for
    // neutral).
    bool softLimitReached(double scale) const {
        return hasBudget && static_cast<double>(elapsed()) >=
                                static_cast<double>(softLimit) * (fixedTime ? 1.0 : scale);
    }
    std::int64_t soft() const { return softLimit; }
    std::int64_t hard() const { return hardLimit; }

  private:
    Clock::time_point start;
    bool hasBudget = false;
    // "movetime": the whole time is used, however settled the search looks.
    bool fixedTime = false;
    std::int64_t softLimit = 0;
    std::int64_t hardLimit = 0;
};

}  // namespace tessovar::modern
