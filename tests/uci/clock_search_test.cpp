// Searches on a clock with an increment, and the speed figure every information line carries,
// read from the engine's own output as an interface reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "support/engine_process.h"
#include "support/text.h"

using tessovar::test::EngineProcess;

using tessovar::test::numberAfter;

namespace {

constexpr const char* MIDDLEGAME =
    "position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8";

// Checks the rate of every line that reports one; the largest "time" seen.
std::int64_t checkRates(const std::vector<std::string>& lines) {
    std::int64_t longest = -1;
    int checked = 0;
    for (const std::string& line : lines) {
        const std::int64_t nps = numberAfter(line, "nps");
        if (nps < 0) continue;
        const std::int64_t nodes = numberAfter(line, "nodes"), time = numberAfter(line, "time");
        EXPECT_EQ(nps, nodes * 1000 / std::max<std::int64_t>(time, 1)) << line;
        longest = std::max(longest, time);
        ++checked;
    }
    EXPECT_GT(checked, 0);
    return longest;
}

TEST(ClockSearch, AnIncrementAddsThinkingTimeAndEveryRateIsOverTheElapsedTime) {
    EngineProcess engine;
    engine.send(MIDDLEGAME);
    // A short search: its lines take well under a second each.
    engine.send("go depth 6");
    const auto quick = engine.readUntil("bestmove ");
    ASSERT_FALSE(quick.empty());
    EXPECT_LT(checkRates(quick), 1000);

    // One minute and one second a move: a budget of 3.4 s, which the search must neither
    // exceed nor, as when the increment shrank it, use only a sliver of. The sliver is looked
    // for in wall time: on a loaded machine the search may stop by the wall clock having had
    // well under a second of processor time, which is all its lines report.
    engine.send(MIDDLEGAME);
    const auto start = std::chrono::steady_clock::now();
    engine.send("go wtime 60000 btime 60000 winc 1000 binc 1000");
    const auto timed = engine.readUntil("bestmove ", std::chrono::seconds(30));
    const auto wall = std::chrono::steady_clock::now() - start;
    ASSERT_FALSE(timed.empty());
    const std::int64_t longest = checkRates(timed);
    EXPECT_GT(wall, std::chrono::milliseconds(1000));
    EXPECT_LE(longest, 3400);

    engine.send("quit");
    EXPECT_EQ(engine.waitForExit(), 0);
}

}  // namespace
