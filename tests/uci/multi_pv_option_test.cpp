// The "MultiPV" option over the protocol: its bounds, that one line is the engine's search as
// it always was, and that several lines obey "stop", "ponderhit" and the clock. (Its place in
// the option listing is checked with the listing.)
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/board.h"
#include "support/board.h"
#include "support/engine_process.h"
#include "support/info_lines.h"
#include "support/legal_moves.h"
#include "support/searches.h"

using tessovar::Board;
using tessovar::test::boardFromFen;
using tessovar::test::EngineProcess;
using tessovar::test::faultOfLines;
using tessovar::test::variationsByDepth;
using namespace std::chrono_literals;

namespace {

constexpr const char* MIDDLEGAME =
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8";

std::size_t countStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

// The search's lines without what depends on the clock: the figures "time" and "nps" are
// blanked, and the current-move lines, which only a search past a second and a half writes,
// are left out.
std::vector<std::string> withoutClock(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        if (line.rfind("info ", 0) != 0 && line.rfind("bestmove ", 0) != 0) continue;
        if (line.rfind("info currmove ", 0) == 0) continue;
        std::vector<std::string> words = tessovar::test::splitWords(line);
        for (std::size_t i = 1; i < words.size(); ++i)
            if (words[i - 1] == "time" || words[i - 1] == "nps") words[i] = "_";
        std::string text;
        for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
        out.push_back(text);
    }
    return out;
}

std::vector<std::string> searchAt(EngineProcess& engine, const std::string& fen, int depth) {
    engine.send("ucinewgame");
    engine.send("position fen " + fen);
    engine.send(std::string("go depth ").append(std::to_string(depth)));
    return engine.readUntil("bestmove ", 60s);
}

// One line, whether by default, set explicitly or set back after several: the same lines and
// node counts at fixed depth, and none of them names a rank.
TEST(MultiPvOption, OneLineIsTheSearchWithoutTheOption) {
    const std::vector<std::string> fens = {
        tessovar::START_FEN, MIDDLEGAME,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"};
    auto run = [&](auto setup) {
        EngineProcess engine;
        setup(engine);
        std::vector<std::string> all;
        for (const std::string& fen : fens) {
            const auto lines = searchAt(engine, fen, 8);
            EXPECT_FALSE(lines.empty()) << fen;
            all.insert(all.end(), lines.begin(), lines.end());
        }
        return withoutClock(all);
    };
    const auto byDefault = run([](EngineProcess&) {});
    for (const std::string& line : byDefault) EXPECT_EQ(line.find("multipv"), std::string::npos);
    EXPECT_EQ(run([](EngineProcess& engine) { engine.send("setoption name MultiPV value 1"); }),
              byDefault);
    EXPECT_EQ(run([](EngineProcess& engine) {
                  engine.send("setoption name MultiPV value 4");
                  EXPECT_EQ(variationsByDepth(searchAt(engine, tessovar::START_FEN, 5)).size(), 5u);
                  engine.send("setoption name MultiPV value 1");
              }),
              byDefault);
}

TEST(MultiPvOption, ValuesOutsideItsRangeAreHeldToTheBounds) {
    struct Case {
        const char* value;
        std::size_t lines;
    };
    // The start position has 20 moves: any value from 20 up gives all of them.
    const Case cases[] = {{"0", 0}, {"-3", 0},   {"nonsense", 0},
                          {"2", 2}, {"257", 20}, {"99999999999", 20}};
    EngineProcess engine;
    for (const Case& c : cases) {
        engine.send(std::string("setoption name MultiPV value ") + c.value);
        const auto lines = searchAt(engine, tessovar::START_FEN, 3);
        const auto groups = variationsByDepth(lines);
        ASSERT_EQ(groups.size(), 3u) << c.value;
        for (const auto& [depth, group] : groups) {
            if (c.lines == 0) {
                ASSERT_EQ(group.size(), 1u) << c.value;
                EXPECT_EQ(group[0].rank, 0) << c.value;
            } else {
                EXPECT_EQ(faultOfLines(Board{}, group, c.lines), "") << c.value;
            }
        }
    }
}

// Every reported iteration holds all its lines, the one best move is legal and nothing follows
// it. The classic search always answers with the first line of the last iteration it reports,
// and reports at least one. The modern search may answer with the best move of an iteration
// that a stop or the clock ended, which it does not report, or, stopped at once, with no
// iteration at all.
void expectCompleteIterationsAndOneBestMove(EngineProcess& engine, const std::string& fen,
                                            const std::vector<std::string>& lines,
                                            std::size_t count,
                                            const tessovar::test::SearchRow& search) {
    ASSERT_FALSE(lines.empty());
    Board board = boardFromFen(fen);
    const auto groups = variationsByDepth(lines);
    // A depth's lines are one or more reports, each starting again from the first line. One
    // that holds a bound shows an aspiration window failing, as a search past its first
    // seconds does, with the lines settled so far; the rest are whole iterations.
    for (const auto& [depth, group] : groups) {
        std::vector<std::vector<tessovar::test::VariationLine>> reports;
        for (const auto& line : group) {
            if (line.rank == 1 || reports.empty()) reports.emplace_back();
            reports.back().push_back(line);
        }
        for (const auto& report : reports) {
            const bool progress = std::any_of(report.begin(), report.end(),
                                              [](const auto& line) { return !line.bound.empty(); });
            if (progress) continue;
            EXPECT_EQ(faultOfLines(board, report, count), "") << "depth " << depth;
        }
    }
    EXPECT_TRUE(
        tessovar::test::legalMoveTexts(board).count(tessovar::test::bestMoveOf(lines.back())))
        << lines.back();
    if (search.answersWithLastReportedLine) {
        ASSERT_FALSE(groups.empty());
        const auto& first = groups.rbegin()->second[0];
        EXPECT_EQ(lines.back().rfind("bestmove " + first.pv[0], 0), 0u) << lines.back();
    }
    engine.send("isready");
    const auto after = engine.readUntil("readyok");
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.size(), 1u) << after.front();
    EXPECT_EQ(countStartingWith(lines, "bestmove "), 1u);
}

// An engine with the row's search.
class MultiPvSearchControl : public ::testing::TestWithParam<tessovar::test::SearchRow> {
  protected:
    void SetUp() override { tessovar::test::chooseSearch(engine, GetParam()); }
    EngineProcess engine;
};
TESSOVAR_OVER_EVERY_SEARCH(MultiPvSearchControl);

TEST_P(MultiPvSearchControl, StopEndsAnInfiniteSearchOfSeveralLinesWithOneBestMove) {
    engine.send("setoption name MultiPV value 3");
    engine.send(std::string("position fen ") + MIDDLEGAME);
    // Stopped at once, at the first iteration, and in the middle of a deeper one (the modern
    // search writes an iteration's lines together, each with its selective depth).
    const bool classic = GetParam().answersWithLastReportedLine;
    for (const char* waitFor : {"", classic ? "info depth 7 multipv 2" : "info depth 7 seldepth"}) {
        SCOPED_TRACE(waitFor);
        engine.send("go infinite");
        std::vector<std::string> lines;
        if (*waitFor) lines = engine.readUntil(waitFor, 60s);
        engine.send("stop");
        const auto rest = engine.readUntil("bestmove ", 10s);
        lines.insert(lines.end(), rest.begin(), rest.end());
        expectCompleteIterationsAndOneBestMove(engine, MIDDLEGAME, lines, 3, GetParam());
    }
}

TEST_P(MultiPvSearchControl, APonderSearchOfSeveralLinesAnswersOnlyAtPonderhit) {
    engine.send("setoption name MultiPV value 2");
    engine.send(std::string("position fen ") + MIDDLEGAME);
    engine.send("go ponder wtime 60000 btime 60000");
    auto lines = engine.readAll(700ms);
    EXPECT_EQ(countStartingWith(lines, "bestmove "), 0u);
    engine.send("ponderhit");
    const auto rest = engine.readUntil("bestmove ", 10s);
    lines.insert(lines.end(), rest.begin(), rest.end());
    expectCompleteIterationsAndOneBestMove(engine, MIDDLEGAME, lines, 2, GetParam());
}

TEST_P(MultiPvSearchControl, TimedSearchesOfSeveralLinesKeepTheirBudget) {
    engine.send("setoption name MultiPV value 4");
    for (const char* go : {"go movetime 300", "go wtime 4000 btime 4000"}) {
        SCOPED_TRACE(go);
        engine.send(std::string("position fen ") + MIDDLEGAME);
        engine.send(go);
        const auto start = std::chrono::steady_clock::now();
        const auto lines = engine.readUntil("bestmove ", 10s);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
        expectCompleteIterationsAndOneBestMove(engine, MIDDLEGAME, lines, 4, GetParam());
    }
}

}  // namespace
