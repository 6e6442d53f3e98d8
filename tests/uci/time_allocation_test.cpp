// The budget the agent gives a timed search: the clock of the side to move, less the
// "Move Overhead" option's value, which is clamped to its range.
#include <gtest/gtest.h>

#include <cstdint>

#include "search/time_manager.h"
#include "support/uci_session.h"
#include "uci/search_agent.h"

using namespace tessovar;

namespace {

using AgentTimeAllocation = tessovar::test::UciSession;

// The two clocks differ widely, so reading the wrong one would show: White's gives 11111 ms,
// Black's 3400 ms. The limits stay set while the position changes, which leaves the side to move
// as the only difference.
TEST_F(AgentTimeAllocation, TheSideToMoveReadsItsOwnClockOnly) {
    agent->limits.searchMode = TIMED;
    agent->limits.whiteTime = 300000;
    agent->limits.whiteIncrement = 0;
    agent->limits.blackTime = 60000;
    agent->limits.blackIncrement = 1000;
    agent->limits.movesToGo = 0;
    EXPECT_EQ(agent->timeToSearch(), 11111);
    agent->setFenPosition("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    EXPECT_EQ(agent->timeToSearch(), 3400);
    // A fixed time per move is returned whole, whatever the clocks hold.
    agent->limits.searchMode = FIXED_TIME;
    agent->limits.moveTime = 5000;
    EXPECT_EQ(agent->timeToSearch(), 5000);
}

using MoveOverheadOption = tessovar::test::UciSession;

// Both sides get the same clock, so the overhead alone moves the budget: 3400 ms less 100 is 3300.
TEST_F(MoveOverheadOption, SetOptionReachesTheBudgetAndOutOfRangeValuesAreClamped) {
    agent->limits.searchMode = TIMED;
    agent->limits.whiteTime = agent->limits.blackTime = 60000;
    agent->limits.whiteIncrement = agent->limits.blackIncrement = 1000;
    agent->limits.movesToGo = 0;
    EXPECT_EQ(agent->timeToSearch(), 3400);
    execute("setoption name Move Overhead value 100");
    EXPECT_EQ(agent->timeToSearch(), 3300);
    // 99999 is clamped to 5000, more than the 3400 ms there are to spend, so the budget ends at
    // its floor instead of going negative.
    execute("setoption name Move Overhead value 99999");
    EXPECT_EQ(agent->playing.moveOverhead, 5000);
    EXPECT_EQ(agent->timeToSearch(), SMALLEST_BUDGET_MS);
    execute("setoption name Move Overhead value -3");
    EXPECT_EQ(agent->timeToSearch(), 3400);
}

}  // namespace
