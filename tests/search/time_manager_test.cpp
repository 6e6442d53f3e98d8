// The time manager: the budget a clock gives, what Move Overhead keeps back, the depth and the
// stops its limits set, and the wait of a weaker level's answer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>

#include "search/time_manager.h"

using namespace tessovar;

namespace {

struct BudgetCase {
    std::int64_t time;
    std::int64_t increment;
    int movesToGo;
    std::int64_t expected;
};

TEST(TimeAllocation, TheClockIsDividedByTheDivisorOfItsBandAndTheIncrementAdded) {
    const BudgetCase cases[] = {
        {300000, 0, 0, 11111},  // 180000 <= t < 900000: 27
        {900000, 0, 0, 30000},  // above every band: 30
        {1000000, 0, 0, 33333},
        {180000, 0, 0, 6666},
        {179999, 0, 0, 7199},  // 60000 <= t < 180000: 25
        {60000, 0, 0, 2400},
        {59999, 0, 0, 1999},  // between the bands: 30
        {45000, 0, 0, 1500},
        {30000, 0, 0, 1000},
        {29999, 0, 0, 1304},  // 10000 <= t < 30000: 23
        {15000, 0, 0, 652},
        {7000, 0, 0, 333},  // 21
        {3000, 0, 0, 157},  // 19
        {500, 0, 0, 29},    // 17
        {0, 0, 0, 0},
        {-500, 0, 0, -16},
        // The increment is added to the share, within the half-clock cap.
        {60000, 1000, 0, 3400},
        {120000, 5000, 0, 9800},
        {10000, 100, 0, 534},
        {300, 100, 0, 117},
        {100, 1000, 0, 50},
        {60000, 0, 40, 1500},
        {60000, 2000, 40, 3500},
        {60000, -1000, 0, 2400},  // a negative increment counts as none
    };
    for (const BudgetCase& c : cases) {
        EXPECT_EQ(timeToSearch(TIMED, 0, c.time, c.increment, c.movesToGo), c.expected)
            << "time " << c.time << " increment " << c.increment << " movestogo " << c.movesToGo;
    }
}

TEST(TimeAllocation, MoreIncrementNeverMeansLessTime) {
    for (const std::int64_t time :
         {std::int64_t{500}, std::int64_t{10000}, std::int64_t{60000}, std::int64_t{300000}}) {
        std::int64_t previous = timeToSearch(TIMED, 0, time, 0, 0);
        for (std::int64_t increment = 1; increment <= 2000; ++increment) {
            const std::int64_t budget = timeToSearch(TIMED, 0, time, increment, 0);
            EXPECT_GE(budget, previous) << "time " << time << " increment " << increment;
            EXPECT_LE(budget, time / 2) << "time " << time << " increment " << increment;
            previous = budget;
        }
    }
}

// A divisor of 1 would hand the whole clock to one move; it gets half of it, and a budget
// below half is left alone.
TEST(TimeAllocation, NoMoveGetsMoreThanHalfTheClock) {
    const BudgetCase cases[] = {
        {60000, 0, 1, 30000},     {542, 0, 1, 271},          {1, 0, 1, 0},
        {60000, 40000, 0, 30000}, {60000, 29000, 40, 30000}, {60000, 0, 2, 30000},
        {60000, 0, 3, 20000},     {-500, 0, 1, -500},
    };
    for (const BudgetCase& c : cases) {
        EXPECT_EQ(timeToSearch(TIMED, 0, c.time, c.increment, c.movesToGo), c.expected)
            << "time " << c.time << " increment " << c.increment << " movestogo " << c.movesToGo;
    }
}

TEST(TimeAllocation, AFixedMoveTimeIgnoresTheClock) {
    EXPECT_EQ(timeToSearch(FIXED_TIME, 5000, 300000, 1000, 40), 5000);
    EXPECT_EQ(timeToSearch(FIXED_TIME, 5000, 0, -17, 0), 5000);
}

// The budget of white's clock on a "go wtime T winc I [movestogo M]" line.
std::int64_t budget(std::int64_t time, std::int64_t increment, int movesToGo, std::int64_t overhead,
                    SearchMode mode = TIMED) {
    SearchLimits limits;
    limits.searchMode = mode;
    limits.whiteTime = limits.blackTime = time;
    limits.whiteIncrement = limits.blackIncrement = increment;
    limits.movesToGo = movesToGo;
    limits.moveTime = 5000;
    return TimeManager(limits, WHITE, overhead).budgetMs();
}

struct OverheadCase {
    std::int64_t time;
    std::int64_t increment;
    int movesToGo;
    std::int64_t withNone;
    std::int64_t with100;
};

// With 0 every budget is the clock's as it always was; with 100 each loses 100 ms, down to
// the floor of 20 ms, and one below the floor keeps what it had.
TEST(MoveOverhead, EveryClockBudgetLosesTheOverheadDownToAFloor) {
    const OverheadCase cases[] = {
        {300000, 0, 0, 11111, 11011}, {60000, 0, 0, 2400, 2300},    {30000, 0, 0, 1000, 900},
        {15000, 0, 0, 652, 552},      {3000, 0, 0, 157, 57},        {2000, 0, 0, 105, 20},
        {500, 0, 0, 29, 20},          {300, 0, 0, 17, 17},          {0, 0, 0, 0, 0},
        {-500, 0, 0, -16, -16},       {60000, 1000, 0, 3400, 3300}, {10000, 100, 0, 534, 434},
        {300, 100, 0, 117, 20},       {100, 1000, 0, 50, 20},       {60000, 2000, 40, 3500, 3400},
        {60000, 0, 1, 30000, 29900},
    };
    for (const OverheadCase& c : cases) {
        const std::int64_t plain = timeToSearch(TIMED, 0, c.time, c.increment, c.movesToGo);
        EXPECT_EQ(plain, c.withNone) << "time " << c.time;
        EXPECT_EQ(budget(c.time, c.increment, c.movesToGo, 0), c.withNone)
            << "time " << c.time << " increment " << c.increment << " movestogo " << c.movesToGo;
        EXPECT_EQ(budget(c.time, c.increment, c.movesToGo, 100), c.with100)
            << "time " << c.time << " increment " << c.increment << " movestogo " << c.movesToGo;
    }
}

TEST(MoveOverhead, TheFloorHoldsForTheLargestOverheadAndNothingIsEverAdded) {
    for (std::int64_t budget = -50; budget <= 6000; ++budget) {
        for (const std::int64_t overhead :
             {std::int64_t{1}, std::int64_t{100}, std::int64_t{5000}}) {
            const std::int64_t kept = afterMoveOverhead(budget, overhead);
            EXPECT_LE(kept, budget) << budget << " " << overhead;
            EXPECT_GE(kept, std::min(budget, SMALLEST_BUDGET_MS)) << budget << " " << overhead;
            if (budget - overhead >= SMALLEST_BUDGET_MS) {
                EXPECT_EQ(kept, budget - overhead);
            }
        }
    }
}

// A fixed move time is the interface's own figure, not a share of the clock.
TEST(MoveOverhead, AFixedMoveTimeKeepsItsFullLength) {
    EXPECT_EQ(budget(300000, 0, 0, 100, FIXED_TIME), 5000);
    EXPECT_EQ(budget(300000, 0, 0, 5000, FIXED_TIME), 5000);
}

SearchLimits limitsOf(SearchMode mode, int depth = 7) {
    SearchLimits limits;
    limits.searchMode = mode;
    limits.whiteTime = limits.blackTime = 60000;
    limits.depth = depth;
    limits.movesToGo = 0;
    limits.moveTime = 2000;
    return limits;
}

TEST(TimeManager, EachModeSetsTheDepthTheClockAndTheWaitForAStop) {
    struct Case {
        SearchMode mode;
        int depthLimit;
        bool watchesClock, waitsForStop;
        std::int64_t budget;
    };
    const Case cases[] = {
        {TIMED, 80, true, false, 2400},     {FIXED_TIME, 80, true, false, 2000},
        {FIXED_DEPTH, 7, false, false, 0},  {MOVES_TO_GO, 5, false, false, 0},
        {SEARCH_MOVES, 5, false, false, 0}, {INFINITE, 80, false, true, 0},
    };
    for (const Case& c : cases) {
        const TimeManager time(limitsOf(c.mode), WHITE, 0);
        EXPECT_EQ(time.depthLimit(), c.depthLimit) << c.mode;
        EXPECT_EQ(time.watchesClock(), c.watchesClock) << c.mode;
        EXPECT_EQ(time.waitsForStop(), c.waitsForStop) << c.mode;
        EXPECT_EQ(time.budgetMs(), c.budget) << c.mode;
    }
    EXPECT_EQ(TimeManager(limitsOf(FIXED_DEPTH, 0), WHITE, 0).depthLimit(), 0);
}

// A clock of the test's own, in microseconds, that counts how often it is read.
std::int64_t fakeNow = 0;
int clockReads = 0;
std::int64_t fakeClock() {
    ++clockReads;
    return fakeNow;
}

TEST(TimeManager, StopTestReadsTheClockOnlyInSearchesOnAClockEvery4096Nodes) {
    struct Case {
        SearchMode mode;
        NodeCount nodes;
        bool deadlinePassed, stopRequested, stops;
        int reads;
    };
    const Case cases[] = {
        {FIXED_DEPTH, 4096, true, false, false, 0}, {FIXED_DEPTH, 4096, true, true, true, 0},
        {INFINITE, 8192, true, false, false, 0},    {INFINITE, 77, false, true, true, 0},
        {TIMED, 4096, true, false, true, 1},        {TIMED, 0, true, false, true, 1},
        {TIMED, 4097, true, false, false, 0},       {TIMED, 4097, true, true, true, 0},
        {TIMED, 8192, false, false, false, 1},      {TIMED, 8192, false, true, true, 1},
        {FIXED_TIME, 4096, true, false, true, 1},
    };
    for (const Case& c : cases) {
        fakeNow = 5000000;
        TimeManager time(limitsOf(c.mode), WHITE, 0, fakeClock);
        time.start();
        // The budget of a clock (2000 ms and more here) ends two seconds on at the earliest.
        fakeNow = c.deadlinePassed ? std::numeric_limits<std::int64_t>::max() : 5000000;
        clockReads = 0;
        EXPECT_EQ(time.shouldStop(c.nodes, c.stopRequested), c.stops)
            << c.mode << " nodes " << c.nodes << " deadline passed " << c.deadlinePassed
            << " stop requested " << c.stopRequested;
        EXPECT_EQ(clockReads, c.reads) << c.mode << " nodes " << c.nodes;
    }
}

TEST(TimeManager, TheDeadlineKeepsTenMillisecondsOfTheBudgetInHand) {
    SearchLimits limits = limitsOf(FIXED_TIME);
    limits.moveTime = 300;
    fakeNow = 7000000;
    TimeManager time(limits, WHITE, 0, fakeClock);
    time.start();
    fakeNow += 289999;
    EXPECT_FALSE(time.shouldStop(4096, false));
    EXPECT_EQ(time.elapsedMs(), 289);
    fakeNow += 1;
    EXPECT_TRUE(time.shouldStop(4096, false));
    EXPECT_EQ(time.elapsedMs(), 290);
}

// A wall clock of the test's own, beside the processor clock above.
std::int64_t fakeWallNow = 0;
int wallReads = 0;
std::int64_t fakeWallClock() {
    ++wallReads;
    return fakeWallNow;
}

// The budget is spent in processor time, or in wall time when that runs out first, as it does
// on a shared core; Move Overhead comes off both, and the search's lines still tell processor
// time. A search off the clock reads neither clock.
TEST(TimeManager, TheDeadlineComesInProcessorTimeOrInWallTimeWhicheverIsFirst) {
    struct Case {
        SearchMode mode;
        int overhead;
        // Milliseconds since the start on each clock.
        std::int64_t processorMs, wallMs;
        bool stops;
    };
    constexpr std::int64_t ages = std::int64_t{1} << 40;
    // Budgets: 2400 ms of a 60 s clock (2300 with 100 ms of overhead), a fixed 2000 ms; each
    // deadline 10 ms before.
    const Case cases[] = {
        {TIMED, 0, 2389, 2389, false},
        {TIMED, 0, 2390, 2389, true},
        {TIMED, 0, 2389, 2390, true},
        {TIMED, 0, 1195, 2390, true},
        {TIMED, 0, 0, 2390, true},
        {TIMED, 100, 2289, 2289, false},
        {TIMED, 100, 1200, 2290, true},
        {TIMED, 100, 2290, 1200, true},
        {FIXED_TIME, 100, 1989, 1989, false},
        {FIXED_TIME, 0, 1000, 1990, true},
        {FIXED_DEPTH, 0, ages, ages, false},
        {INFINITE, 0, ages, ages, false},
        {MOVES_TO_GO, 0, ages, ages, false},
    };
    for (const Case& c : cases) {
        fakeNow = 5000000;
        fakeWallNow = 9000000;
        TimeManager time(limitsOf(c.mode), WHITE, c.overhead, fakeClock, fakeWallClock);
        time.start();
        fakeNow += c.processorMs * 1000;
        fakeWallNow += c.wallMs * 1000;
        wallReads = 0;
        EXPECT_EQ(time.shouldStop(4096, false), c.stops)
            << c.mode << " overhead " << c.overhead << " processor " << c.processorMs
            << " ms, wall " << c.wallMs << " ms";
        if (!time.watchesClock()) {
            EXPECT_EQ(wallReads, 0) << c.mode;
        }
        EXPECT_EQ(time.elapsedMs(), c.processorMs) << c.mode;
    }
}

TEST(TimeManager, AWeakerAnswerWaitsForItsShareOfAClockBudgetOnly) {
    const auto start = std::chrono::steady_clock::now();
    TimeManager fixedTime(limitsOf(FIXED_TIME), WHITE, 0);
    fixedTime.thinkAtLeast(0.5, start);
    ASSERT_TRUE(fixedTime.earliestAnswer());
    EXPECT_EQ(*fixedTime.earliestAnswer() - start, std::chrono::milliseconds(1000));
    for (SearchMode mode : {FIXED_DEPTH, INFINITE, MOVES_TO_GO}) {
        TimeManager clockless(limitsOf(mode), WHITE, 0);
        clockless.thinkAtLeast(0.5, start);
        EXPECT_FALSE(clockless.earliestAnswer()) << mode;
    }
    SearchLimits empty = limitsOf(TIMED);
    empty.whiteTime = 0;
    TimeManager noBudget(empty, WHITE, 0);
    noBudget.thinkAtLeast(0.5, start);
    EXPECT_FALSE(noBudget.earliestAnswer());
    TimeManager fullStrength(limitsOf(TIMED), WHITE, 0);
    fullStrength.thinkAtLeast(0, start);
    EXPECT_FALSE(fullStrength.earliestAnswer());
}

}  // namespace
