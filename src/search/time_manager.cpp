// The time table and Move Overhead of a budget, the deadline, the forecast and the wait.
#include "search/time_manager.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace tessovar {

namespace {

// The deepest iteration of a search that its limits do not hold to a depth.
constexpr int DEEPEST_ITERATION = 80;
// Intended: "go movestogo" without a clock, and "go searchmoves" (whose moves are not read),
// search every move to this depth, with no clock.
constexpr int CLOCKLESS_DEPTH = 5;

// The deadline keeps this much of the budget in hand, in milliseconds.
constexpr std::int64_t DEADLINE_RESERVE_MS = 10;

// A clock with no moves to go is shared out by the band it lies in: the divisor of the first
// band holding it, or FALLBACK_DIVISOR.
struct Band {
    int divisor, atLeast, below;
};
// Intended: no band holds 30000 to 59999 ms, which takes the fallback divisor, so that such a
// clock gets less time than one just below 30000 ms.
constexpr Band timeControlTable[6] = {{27, 180000, 900000}, {25, 60000, 180000}, {23, 10000, 30000},
                                      {21, 5000, 10000},    {19, 1000, 5000},    {17, 0, 1000}};
constexpr int FALLBACK_DIVISOR = 30;

// Processor-clock microseconds `ms` milliseconds after `now`, saturating: a clock value from
// an absurd "wtime" must not overflow.
std::int64_t deadlineAfter(std::int64_t now, std::int64_t ms) {
    constexpr std::int64_t limit = std::int64_t{1} << 52;
    ms = std::clamp<std::int64_t>(ms, -limit, limit);
    return now + ms * 1000;
}

int depthLimitOf(const SearchLimits& limits) {
    switch (limits.searchMode) {
        case FIXED_DEPTH:
            return limits.depth;
        case MOVES_TO_GO:
        case SEARCH_MOVES:
            return CLOCKLESS_DEPTH;
        case TIMED:
        case FIXED_TIME:
        case INFINITE:
            break;
    }
    return DEEPEST_ITERATION;
}

}  // namespace

std::int64_t timeToSearch(SearchMode mode, std::int64_t moveTime, std::int64_t time,
                          std::int64_t increment, int movesToGo) {
    if (mode == FIXED_TIME) return moveTime;
    // The increment is added to the share of the clock: it is time the move gets back, so
    // more of it must never mean less thought. A negative one counts as none, and one too
    // large to add saturates.
    const std::int64_t bonus = std::max<std::int64_t>(increment, 0);
    auto share = [time, bonus](std::int64_t divisor) {
        const std::int64_t base = time / divisor;
        return base > 0 && bonus > INT64_MAX - base ? INT64_MAX : base + bonus;
    };
    // A single move left to the time control would otherwise get the whole clock, and any
    // delay between the processor clock the search watches and the wall clock the interface
    // keeps would lose on time; no move gets more than half of what is left.
    auto capped = [time](std::int64_t budget) {
        return time > 0 && budget > time / 2 ? time / 2 : budget;
    };
    if (movesToGo > 0) return capped(share(movesToGo));
    for (const Band& band : timeControlTable)
        if (band.atLeast <= time && time < band.below) return capped(share(band.divisor));
    return capped(share(FALLBACK_DIVISOR));
}

std::int64_t afterMoveOverhead(std::int64_t budget, std::int64_t overhead) {
    if (overhead <= 0) return budget;
    return std::max(budget - overhead, std::min(budget, SMALLEST_BUDGET_MS));
}

TimeManager::TimeManager(const SearchLimits& limits, Color sideToMove, std::int64_t moveOverhead,
                         Clock clock)
    : clock(clock),
      deepest(depthLimitOf(limits)),
      clocked(limits.searchMode == TIMED || limits.searchMode == FIXED_TIME),
      untilStopped(limits.searchMode == INFINITE) {
    if (!clocked) return;
    const bool white = sideToMove == WHITE;
    budget = timeToSearch(limits.searchMode, limits.moveTime,
                          white ? limits.whiteTime : limits.blackTime,
                          white ? limits.whiteIncrement : limits.blackIncrement, limits.movesToGo);
    // A fixed time per move is the interface's own measure; only a clock's share loses the
    // overhead.
    if (limits.searchMode == TIMED) budget = afterMoveOverhead(budget, moveOverhead);
}

void TimeManager::start() {
    startMs = clock() / 1000;
    deadline = deadlineAfter(clock(), budget - DEADLINE_RESERVE_MS);
}

bool TimeManager::predictsOverrun(std::int64_t t0, std::int64_t t1, std::int64_t t2) const {
    if (t0 == 0 || t1 == 0 || t2 == 0) return false;
    const long double x0 = static_cast<long double>(t0), x1 = static_cast<long double>(t1),
                      x2 = static_cast<long double>(t2), total = static_cast<long double>(budget);
    const long double p = x0 * std::exp(std::exp(0.3L * x2 / x1 + 0.7L * x1 / x0) * x0 / total);
    if (!(p < 9.0e18L)) return !(p < static_cast<long double>(budget));  // inf, NaN or huge
    return static_cast<std::int64_t>(p) > budget;
}

void TimeManager::thinkAtLeast(double share, std::chrono::steady_clock::time_point since) {
    if (!clocked || budget <= 0 || share <= 0) return;
    waits = true;
    // A clock of absurd size would take the wait past what the clock's ticks can count; no
    // answer is held for longer than this anyway.
    constexpr double LONGEST_WAIT_MS = 1e12;
    const auto wait = std::chrono::duration<double, std::milli>(
        std::min(static_cast<double>(budget) * share, LONGEST_WAIT_MS));
    thinkUntil = since + std::chrono::duration_cast<std::chrono::steady_clock::duration>(wait);
}

void TimeManager::holdAnswer(const StopSignal& stop, std::uint32_t ticket) const {
    if (untilStopped)
        stop.waitUntilRequested(ticket);
    else if (waits)
        stop.waitUntilRequested(ticket, thinkUntil);
}

}  // namespace tessovar
