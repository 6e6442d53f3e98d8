// The protocol's reading of a "go" line, as the modern search gets it.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "uci/go_line.h"

using tessovar::readGoLine;
using tessovar::modern::SearchLimits;

TEST(GoLine, EveryTokenIsReadWhereverItStands) {
    const SearchLimits clock =
        readGoLine("go movestogo 12 binc 50 btime 9000 ponder wtime 8000 winc 40");
    ASSERT_TRUE(clock.time[0] && clock.time[1]);
    EXPECT_EQ(*clock.time[0], 8000);
    EXPECT_EQ(*clock.time[1], 9000);
    EXPECT_EQ(clock.increment[0], 40);
    EXPECT_EQ(clock.increment[1], 50);
    EXPECT_EQ(clock.movesToGo, 12);
    EXPECT_TRUE(clock.ponder);
    EXPECT_FALSE(clock.infinite);

    const SearchLimits limits =
        readGoLine("go depth 7 searchmoves e2e4 d2d4 nodes 5000 mate 3 movetime 250 infinite");
    EXPECT_EQ(limits.depth, 7);
    EXPECT_EQ(limits.nodes, 5000u);
    EXPECT_EQ(limits.mate, 3);
    EXPECT_EQ(limits.moveTime, 250);
    EXPECT_TRUE(limits.infinite);
    EXPECT_EQ(limits.searchMoves, (std::vector<std::string>{"e2e4", "d2d4"}));
    EXPECT_FALSE(limits.time[0] || limits.time[1]);
}

// A bare "go" sets no limit; numbers that do not read, or lie beyond a field, are held to
// something the search can use; asking for none of a limit asks for the least of it.
TEST(GoLine, OddNumbersAreHeldToWhatTheSearchCanUse) {
    const SearchLimits bare = readGoLine("go");
    EXPECT_EQ(bare.depth, 0);
    EXPECT_EQ(bare.nodes, 0u);
    EXPECT_EQ(bare.moveTime, 0);
    EXPECT_FALSE(bare.infinite || bare.time[0] || bare.time[1]);

    const SearchLimits least = readGoLine("go depth 0 nodes -4 movetime x winc -20 mate -1");
    EXPECT_EQ(least.depth, 1);
    EXPECT_EQ(least.nodes, 1u);
    EXPECT_EQ(least.moveTime, 1);
    EXPECT_EQ(least.increment[0], 0);
    EXPECT_EQ(least.mate, 0);

    const SearchLimits huge = readGoLine(
        "go wtime 99999999999999999999999 btime -99999999999999999999 winc "
        "9223372036854775807 depth 99999999999 mate 2147483647 nodes "
        "99999999999999999999999");
    ASSERT_TRUE(huge.time[0] && huge.time[1]);
    EXPECT_GT(*huge.time[0], std::int64_t{1} << 32);
    EXPECT_LT(*huge.time[0], std::int64_t{1} << 50);
    EXPECT_LT(*huge.time[1], 0);
    EXPECT_LT(huge.increment[0], std::int64_t{1} << 50);
    EXPECT_EQ(huge.depth, std::numeric_limits<int>::max());
    EXPECT_LE(huge.mate, 1000);
    EXPECT_GT(huge.nodes, std::uint64_t{1} << 60);
    // The "searchmoves" list ends at the next token.
    EXPECT_EQ(readGoLine("go searchmoves a2a3 depth 3 h2h3").searchMoves,
              std::vector<std::string>{"a2a3"});
}
