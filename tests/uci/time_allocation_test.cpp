// The budget of a timed search from the clock fields of a "go" line.
#include <gtest/gtest.h>

#include <cstdint>

#include "support/uci_session.h"
#include "uci/search_agent.h"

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

using AgentTimeAllocation = tessovar::test::UciSession;

TEST_F(AgentTimeAllocation, TheSideToMoveReadsItsOwnClockOnly) {
    SearchAgent* agent = SearchAgent::getInstance();
    agent->limits.searchMode = TIMED;
    agent->limits.whiteTime = 300000;
    agent->limits.whiteIncrement = 0;
    agent->limits.blackTime = 60000;
    agent->limits.blackIncrement = 1000;
    agent->limits.movesToGo = 0;
    EXPECT_EQ(agent->timeToSearch(), 11111);
    agent->setFenPosition("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    EXPECT_EQ(agent->timeToSearch(), 3400);
    agent->limits.searchMode = FIXED_TIME;
    agent->limits.moveTime = 5000;
    EXPECT_EQ(agent->timeToSearch(), 5000);
}

}  // namespace
