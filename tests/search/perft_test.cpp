// The engine's "perft" and "test" commands, driven over the protocol.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/engine_process.h"
#include "support/text.h"

using tessovar::test::EngineProcess;
using tessovar::test::isDigits;
using tessovar::test::isNumberLine;
using namespace std::chrono_literals;

namespace {

struct EpdLine {
    std::string fen;
    std::vector<std::uint64_t> counts;  // counts[d - 1] for depth d
};

std::vector<EpdLine> readEpd(const std::string& name) {
    std::ifstream in(std::string(TESSOVAR_DATA_DIR) + "/" + name);
    std::vector<EpdLine> lines;
    for (std::string text; std::getline(in, text);) {
        if (text.empty()) continue;
        EpdLine line;
        std::size_t field = text.find(" ;");
        line.fen = text.substr(0, field);
        while (field != std::string::npos) {
            const std::size_t next = text.find(" ;", field + 2);
            const std::string item = text.substr(field + 2, next - field - 2);  // "D4 197281"
            line.counts.push_back(std::stoull(item.substr(item.find(' ') + 1)));
            field = next;
        }
        lines.push_back(line);
    }
    return lines;
}

// The lines of one "perft" command, from "info Executing perft..." to its last line.
std::vector<std::string> perftOutput(EngineProcess& engine, int depth,
                                     std::chrono::milliseconds timeout = 120s) {
    engine.send("perft " + std::to_string(depth));
    std::vector<std::string> lines = engine.readUntil("info Finished perft: ", timeout);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == "info Executing perft...")
            return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(i),
                                            lines.end());
    return lines;
}

// Checks the four lines of a count and returns the count.
std::uint64_t perftCount(EngineProcess& engine, int depth) {
    const std::vector<std::string> lines = perftOutput(engine, depth);
    EXPECT_EQ(lines.size(), 4u);
    if (lines.size() != 4) return 0;
    EXPECT_EQ(lines[0], "info Executing perft...");
    const std::string countPrefix = "Node count: ", finishedPrefix = "info Finished perft: ";
    EXPECT_TRUE(isNumberLine(lines[1], countPrefix)) << lines[1];
    EXPECT_TRUE(isNumberLine(lines[2], "Time: ")) << lines[2];
    EXPECT_TRUE(isNumberLine(lines[3], finishedPrefix)) << lines[3];
    if (!isNumberLine(lines[1], countPrefix) || !isNumberLine(lines[3], finishedPrefix)) return 0;
    EXPECT_EQ(lines[1].substr(countPrefix.size()), lines[3].substr(finishedPrefix.size()));
    return std::stoull(lines[3].substr(finishedPrefix.size()));
}

// The largest depth of the line whose count stays within the budget of leaves.
int depthWithin(const EpdLine& line, std::uint64_t leaves) {
    int depth = 1;
    while (depth < static_cast<int>(line.counts.size()) && line.counts[depth] <= leaves) ++depth;
    return depth;
}

}  // namespace

TEST(Perft, WellKnownPositionsGiveThePublishedCounts) {
    const std::vector<EpdLine> positions = readEpd("perft-standard.epd");
    ASSERT_EQ(positions.size(), 6u);
    EngineProcess engine;
    // The start position through "startpos" to depths 1 to 5, then every position by its FEN
    // to the deepest published count within the budget.
    engine.send("position startpos");
    for (int depth = 1; depth <= 5; ++depth)
        EXPECT_EQ(perftCount(engine, depth), positions[0].counts[depth - 1]) << depth;
    const std::uint64_t budget = TESSOVAR_DEEP_TESTS ? 5000000 : 1000000;
    for (const EpdLine& p : positions) {
        const int depth = depthWithin(p, budget);
        engine.send("position fen " + p.fen);
        EXPECT_EQ(perftCount(engine, depth), p.counts[depth - 1]) << p.fen << " depth " << depth;
    }
}

TEST(Perft, EveryTestPositionToDepthFour) {
    const std::vector<EpdLine> positions = readEpd("perft.epd");
    ASSERT_GT(positions.size(), 100u);
    EngineProcess engine;
    for (const EpdLine& p : positions) {
        ASSERT_GE(p.counts.size(), 4u) << p.fen;
        engine.send("position fen " + p.fen);
        EXPECT_EQ(perftCount(engine, 4), p.counts[3]) << p.fen;
    }
}

TEST(Perft, DepthZeroCountsOneAndMatedOrStalematedSidesHaveNoMoves) {
    EngineProcess engine;
    engine.send("position startpos moves e2e4");
    EXPECT_EQ(perftOutput(engine, 0),
              (std::vector<std::string>{"info Executing perft...", "info Finished perft: 1"}));
    // Black is mated by the queen on g7; then stalemated by the queen on f7.
    engine.send("position fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1");
    EXPECT_EQ(perftCount(engine, 1), 0u);
    EXPECT_EQ(perftCount(engine, 3), 0u);
    engine.send("position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    EXPECT_EQ(perftCount(engine, 1), 0u);
}

namespace {

// The diagram of a board from its ranks, eighth rank first, '.' for an empty square.
std::vector<std::string> diagram(const std::vector<std::string>& ranks) {
    const std::string bar(34, '_');
    std::vector<std::string> lines{bar};
    for (int i = 0; i < 8; ++i) {
        std::string line = std::to_string(8 - i) + "|";
        for (char c : ranks[static_cast<std::size_t>(i)]) {
            line += ' ';
            line += c == '.' ? ' ' : c;
            line += " |";
        }
        lines.push_back(line);
        lines.push_back(bar);
    }
    lines.push_back("    a   b   c   d   e   f   g   h ");
    return lines;
}

struct SelfTestBoard {
    std::vector<std::string> ranks;
    int side;
    long long moves;  // pseudo-legal moves of the side to move, counted by hand
    int moveCounter;
};

}  // namespace

// The self-test of four boards: diagrams, keys, a million generation rounds each, counters.
TEST(SelfTest, TestCommandPrintsFourBoardsWithMatchingKeys) {
    const SelfTestBoard boards[] = {
        // c4 h6 Nf3 g6 e4 f6 Nh4 e6 Nxg6 d6 Nxh8 c6 d4 b6 Nc3 a6 Qh5: black to move.
        {{"rnbqkbnN", "........", "pppppp.p", ".......Q", "..PPP...", "..N.....", "PP...PPP",
          "R.B.KB.R"},
         1,
         19,
         18},
        // The start position.
        {{"rnbqkbnr", "pppppppp", "........", "........", "........", "........", "PPPPPPPP",
          "RNBQKBNR"},
         0,
         20,
         1},
        // e4 h6 d4 g6 Nc3 f6 Qg4 e6 Qxg6+: black to move, in check.
        {{"rnbqkbnr", "pppp....", "....ppQp", "........", "...PP...", "..N.....", "PPP..PPP",
          "R.B.KBNR"},
         1,
         24,
         10},
        // After 1. e4 as a FEN text.
        {{"rnbqkbnr", "pppppppp", "........", "........", "....P...", "........", "PPPP.PPP",
          "RNBQKBNR"},
         1,
         20,
         1},
    };

    EngineProcess engine;
    engine.send("test");
    engine.send("isready");
    std::vector<std::string> lines = engine.readUntil("readyok", 600s);
    ASSERT_FALSE(lines.empty()) << "no answer to the test command";
    std::size_t at = 0;
    while (at < lines.size() && lines[at] != "teste -----------------------------") ++at;
    ASSERT_LT(at, lines.size());
    ++at;
    for (const SelfTestBoard& b : boards) {
        const std::size_t board = static_cast<std::size_t>(&b - boards);
        const std::vector<std::string> expected = diagram(b.ranks);
        ASSERT_LE(at + expected.size() + 7, lines.size());
        for (const std::string& line : expected) EXPECT_EQ(lines[at++], line) << "board " << board;

        std::vector<std::string> values;
        for (const char* label :
             {"sideToMove:  ", "Key inc:     ", "Key gen:     ", "Time:        ", "Perft:       ",
              "MoveCounter: ", "NPS:         "}) {
            const std::string& line = lines[at++];
            ASSERT_EQ(line.rfind(label, 0), 0u) << "board " << board << ": " << line;
            const std::string value = line.substr(13);
            EXPECT_TRUE(isDigits(value)) << line;
            values.push_back(value);
        }
        EXPECT_EQ(values[0], std::to_string(b.side)) << "board " << board;
        EXPECT_EQ(values[1], values[2]) << "board " << board << ": incremental and computed keys";
        EXPECT_EQ(values[4], std::to_string(b.moves * 1000000)) << "board " << board;
        EXPECT_EQ(values[5], std::to_string(b.moveCounter)) << "board " << board;
        EXPECT_GT(std::stoll(values[6]), 0) << "board " << board;
    }
    EXPECT_EQ(lines[at], "readyok") << "nothing follows the fourth board";
}
