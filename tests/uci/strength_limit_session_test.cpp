// The strength limit as an interface meets it: the exact fixed-depth search it leaves alone,
// and the limited searches' nodes, think time and answers to "stop".
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "search/strength_limit.h"
#include "support/engine_process.h"
#include "support/text.h"

using tessovar::test::EngineProcess;
using Clock = std::chrono::steady_clock;

using tessovar::test::numberAfter;

namespace {

constexpr const char* MIDDLEGAME =
    "position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8";

// The node count of the last information line that has one.
std::int64_t lastNodes(const std::vector<std::string>& lines) {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (const std::int64_t n = numberAfter(*it, "nodes"); n >= 0) return n;
    return -1;
}

std::int64_t millisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Two searches of one position were the same search: the same nodes and the same answer.
void expectTheSameSearch(const std::vector<std::string>& found,
                         const std::vector<std::string>& expected) {
    ASSERT_FALSE(found.empty());
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(lastNodes(found), lastNodes(expected));
    EXPECT_EQ(found.back(), expected.back());
}

void limitTo(EngineProcess& engine, int elo) {
    engine.send("setoption name UCI_LimitStrength value true");
    engine.send("setoption name UCI_Elo value " + std::to_string(elo));
}

TEST(StrengthLimitSession, AFixedDepthSearchIsExactWithTheLimitOn) {
    EngineProcess engine;
    engine.send(MIDDLEGAME);
    engine.send("go depth 7");
    const auto full = engine.readUntil("bestmove ");
    engine.send("ucinewgame");
    limitTo(engine, tessovar::MINIMUM_ELO);
    engine.send(MIDDLEGAME);
    engine.send("go depth 7");
    expectTheSameSearch(engine.readUntil("bestmove "), full);
}

// A weaker level's scores stay out of the full engine's searches: once the limit is off, the
// search starts from an empty table and finds exactly what a fresh engine finds.
TEST(StrengthLimitSession, TheFullEngineDoesNotReadAWeakerLevelsScores) {
    EngineProcess fresh;
    fresh.send(MIDDLEGAME);
    fresh.send("go depth 8");
    const auto expected = fresh.readUntil("bestmove ");
    EngineProcess engine;
    limitTo(engine, tessovar::MINIMUM_ELO);
    engine.send(MIDDLEGAME);
    engine.send("go movetime 100");
    engine.readUntil("bestmove ");
    engine.send("setoption name UCI_LimitStrength value false");
    engine.send(MIDDLEGAME);
    engine.send("go depth 8");
    expectTheSameSearch(engine.readUntil("bestmove "), expected);
}

// At the lowest rating the clock's budget (534 ms here) would allow far more nodes than the
// limit; the search stays within the limit and the move still comes after 30 % of the budget
// at least.
TEST(StrengthLimitSession, AClockSearchKeepsToItsNodesAndTakesItsTime) {
    EngineProcess engine;
    limitTo(engine, tessovar::MINIMUM_ELO);
    engine.send(MIDDLEGAME);
    const Clock::time_point start = Clock::now();
    engine.send("go wtime 10000 btime 10000 winc 100 binc 100");
    const auto lines = engine.readUntil("bestmove ");
    const std::int64_t elapsed = millisecondsSince(start);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back(), "bestmove 0000");
    EXPECT_GE(elapsed, 160);
    EXPECT_LT(elapsed, 534 + 300);
    const std::int64_t nodes = lastNodes(lines);
    EXPECT_GT(nodes, 0);
    EXPECT_LE(static_cast<std::uint64_t>(nodes),
              tessovar::strengthLimitFor(tessovar::MINIMUM_ELO, 0).mostNodes());
}

// The weakest level without lapses settles for lesser moves, and not always the same one, but it
// never gives away what it sees: a queen offered for a pawn is taken every time. Whatever it
// plays, its last line shows that move. (The levels below it miss such a queen now and then;
// the search's own tests count how often.)
TEST(StrengthLimitSession, TheWeakestLevelWithoutLapsesVariesItsMovesButTakesAQueenOffered) {
    EngineProcess engine;
    limitTo(engine, tessovar::LEAST_ELO_WITHOUT_LAPSES);
    std::set<std::string> played;
    for (int i = 0; i < 10; ++i) {
        engine.send("position startpos moves e2e4 e7e5 g1f3 b8c6");
        engine.send("go movetime 40");
        const auto quiet = engine.readUntil("bestmove ");
        ASSERT_GE(quiet.size(), 2u);
        const std::string move = quiet.back().substr(9, 4);
        played.insert(move);
        std::string lastPv;
        for (const auto& line : quiet)
            if (const auto at = line.find(" pv "); at != std::string::npos)
                lastPv = line.substr(at + 4);
        EXPECT_EQ(lastPv.substr(0, 4), move) << lastPv;

        engine.send(
            "position fen r1b2rk1/pp2bppp/2n1pn2/3q4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8");
        engine.send("go movetime 40");
        const auto gift = engine.readUntil("bestmove ");
        ASSERT_FALSE(gift.empty());
        EXPECT_TRUE(gift.back().rfind("bestmove c4d5", 0) == 0 ||
                    gift.back().rfind("bestmove c3d5", 0) == 0)
            << gift.back();
    }
    EXPECT_GE(played.size(), 2u);
}

// The weaker choice never gives up a mate it has found, and when every move is mated it still
// plays one. Each search draws a new target loss, so a handful of them meets large ones.
TEST(StrengthLimitSession, MatesAreNeitherMovedNorLost) {
    EngineProcess engine;
    limitTo(engine, tessovar::LEAST_ELO_WITHOUT_LAPSES);
    for (int i = 0; i < 6; ++i) {
        engine.send("position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1");
        engine.send("go movetime 50");
        const auto mating = engine.readUntil("bestmove ");
        ASSERT_GE(mating.size(), 2u);
        EXPECT_EQ(mating.back(), "bestmove d1d8");
        EXPECT_NE(mating[mating.size() - 3].find(" score mate 1 "), std::string::npos)
            << mating[mating.size() - 3];

        // White's one move, Kb3, is answered by Qb6 mate.
        engine.send("position fen r6k/1p4pp/2p1B3/4P1R1/2P1p2P/Pn6/RK3qP1/2r5 w - - 2 23");
        engine.send("go movetime 50");
        const auto mated = engine.readUntil("bestmove ");
        ASSERT_GE(mated.size(), 2u);
        EXPECT_EQ(mated.back().rfind("bestmove b2b3", 0), 0u) << mated.back();
        EXPECT_NE(mated[mated.size() - 3].find(" score mate -1 "), std::string::npos)
            << mated[mated.size() - 3];
    }
}

TEST(StrengthLimitSession, StopEndsTheWaitAtOnceAndAnInfiniteSearchWaitsForIt) {
    EngineProcess engine;
    limitTo(engine, 1200);
    engine.send(MIDDLEGAME);
    engine.send("go movetime 20000");
    // 30 % of the 20 s is far off: the move is held.
    EXPECT_TRUE(engine.readUntil("bestmove ", std::chrono::milliseconds(600)).empty());
    Clock::time_point sent = Clock::now();
    engine.send("stop");
    auto lines = engine.readUntil("bestmove ", std::chrono::seconds(5));
    ASSERT_FALSE(lines.empty());
    EXPECT_LT(millisecondsSince(sent), 250);

    engine.send(MIDDLEGAME);
    engine.send("go infinite");
    // The nodes are spent in a few milliseconds; the move waits for "stop" all the same.
    EXPECT_TRUE(engine.readUntil("bestmove ", std::chrono::milliseconds(800)).empty());
    sent = Clock::now();
    engine.send("stop");
    lines = engine.readUntil("bestmove ", std::chrono::seconds(5));
    ASSERT_FALSE(lines.empty());
    EXPECT_LT(millisecondsSince(sent), 250);

    engine.send(MIDDLEGAME);
    engine.send("go movetime 20000");
    sent = Clock::now();
    engine.send("quit");
    EXPECT_EQ(engine.waitForExit(std::chrono::seconds(2)), 0);
    EXPECT_LT(millisecondsSince(sent), 1000);
}

}  // namespace
