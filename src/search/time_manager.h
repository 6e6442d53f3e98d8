// The time of one search: budget, deadline and stop test, forecast, and the answer's wait.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "board/types.h"
#include "search/process_clock.h"
#include "search/search_bounds.h"
#include "search/search_limits.h"
#include "search/stop_signal.h"

namespace tessovar {

// The interface's "Move Overhead": the milliseconds a move loses between the engine and the
// clock (network, interface, operating system), kept back from every budget of a clock.
inline constexpr int MOVE_OVERHEAD_DEFAULT = 0;
inline constexpr int MOVE_OVERHEAD_MAX = 5000;
// However large the overhead, a budget of a clock keeps this much, enough for a search of a
// few plies; a budget already smaller is left alone, so that the overhead never adds time.
inline constexpr std::int64_t SMALLEST_BUDGET_MS = 20;

// The budget of a timed search in milliseconds: the mover's clock divided by the moves to go,
// or by the divisor of the clock's band, plus the increment; never more than half the clock.
std::int64_t timeToSearch(SearchMode mode, std::int64_t moveTime, std::int64_t time,
                          std::int64_t increment, int movesToGo);
// A clock's budget less the overhead, never below the floor above and never above the budget
// itself.
std::int64_t afterMoveOverhead(std::int64_t budget, std::int64_t overhead);

// What the search asks about time, all of it read from the limits of its "go": how deep it may
// go, whether it watches a clock, what its budget is and when its deadline has come. The
// search is handed one for each search and starts it as it starts.
class TimeManager {
  public:
    // A clock in microseconds: processor time, and the wall clock; tests give their own.
    using Clock = std::int64_t (*)();

    TimeManager(const SearchLimits& limits, Color sideToMove, std::int64_t moveOverhead,
                Clock clock = processClockMicros, Clock wallClock = wallClockMicros);

    int depthLimit() const { return deepest; }
    // A search on a clock (a timed or a fixed-time one) stops at its deadline and by its
    // timed rules; every other search stops only at its depth limit or when asked.
    bool watchesClock() const { return clocked; }
    // An infinite or ponder search answers only when asked to stop.
    bool waitsForStop() const { return untilStopped; }
    // The milliseconds a search on a clock may take; 0 for the others.
    std::int64_t budgetMs() const { return budget; }

    // Starts the search's clocks. The deadline keeps a little of the budget in hand.
    void start();
    // Processor time, the measure of the search's decisions and of its lines.
    std::int64_t elapsedMs() const { return clock() / 1000 - startMs; }

    // The stop test of every node: the request, and for a search on a clock its deadline,
    // which is read only every 4096 nodes. The budget is spent in processor time, but the
    // interface's clock is a wall clock: on a shared core processor time falls behind it, so
    // the deadline has also come when the same budget has passed in wall time.
    bool shouldStop(NodeCount nodes, bool stopRequested) const {
        if (!clocked) return stopRequested;
        if ((nodes & 0xfff) == 0 && (clock() >= deadline || wallClock() >= wallDeadline))
            return true;
        return stopRequested;
    }

    // Whether the iteration after those that took t0, t1 and t2 milliseconds (the latest
    // first) is forecast to end beyond the budget.
    bool predictsOverrun(std::int64_t t0, std::int64_t t1, std::int64_t t2) const;

    // Below full strength the answer of a search on a clock waits until this share of the
    // budget has passed since `since`, however soon the search is done.
    void thinkAtLeast(double share, std::chrono::steady_clock::time_point since);
    // When a waiting answer may go, if it waits.
    std::optional<std::chrono::steady_clock::time_point> earliestAnswer() const {
        if (!waits) return std::nullopt;
        return thinkUntil;
    }
    // Holds the search's answer as long as the limits ask: an infinite or ponder search until
    // the request covers its ticket, a waiting one until its time has come.
    void holdAnswer(const StopSignal& stop, std::uint32_t ticket) const;

  private:
    Clock clock;
    Clock wallClock;
    int deepest;
    bool clocked;
    bool untilStopped;
    std::int64_t budget = 0;
    std::int64_t startMs = 0;
    // In each clock's microseconds.
    std::int64_t deadline = 0;
    std::int64_t wallDeadline = 0;
    bool waits = false;
    std::chrono::steady_clock::time_point thinkUntil{};
};

}  // namespace tessovar
