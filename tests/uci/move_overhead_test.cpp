// "Move Overhead": what it keeps back from a clock's budget, and what it leaves alone.
#include <gtest/gtest.h>

#include <cstdint>

#include "support/uci_session.h"
#include "uci/move_overhead.h"
#include "uci/search_agent.h"

using namespace tessovar;
using tessovar::test::execute;

namespace {

// The budget of white's clock on a "go wtime T winc I [movestogo M]" line.
std::int64_t budget(std::int64_t time, std::int64_t increment, int movesToGo, std::int64_t overhead,
                    SearchMode mode = TIMED) {
    SearchLimits limits;
    limits.searchMode = mode;
    limits.whiteTime = limits.blackTime = time;
    limits.whiteIncrement = limits.blackIncrement = increment;
    limits.movesToGo = movesToGo;
    limits.moveTime = 5000;
    return clockBudget(limits, WHITE, overhead);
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

using MoveOverheadOption = tessovar::test::UciSession;

TEST_F(MoveOverheadOption, SetOptionReachesTheBudgetAndOutOfRangeValuesAreClamped) {
    SearchAgent* agent = SearchAgent::getInstance();
    agent->limits.searchMode = TIMED;
    agent->limits.whiteTime = agent->limits.blackTime = 60000;
    agent->limits.whiteIncrement = agent->limits.blackIncrement = 1000;
    agent->limits.movesToGo = 0;
    EXPECT_EQ(agent->timeToSearch(), 3400);
    execute("setoption name Move Overhead value 100");
    EXPECT_EQ(agent->timeToSearch(), 3300);
    execute("setoption name Move Overhead value 99999");
    EXPECT_EQ(agent->playing.moveOverhead, 5000);
    EXPECT_EQ(agent->timeToSearch(), SMALLEST_BUDGET_MS);
    execute("setoption name Move Overhead value -3");
    EXPECT_EQ(agent->timeToSearch(), 3400);
}

}  // namespace
