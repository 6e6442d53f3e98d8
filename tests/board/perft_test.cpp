/*
 * Counts the leaves of legal move trees and compares them with published numbers, first through
 * plainPerft and then through the command-line tool. The counts of each EPD position are split by
 * LEAF_BUDGET between a suite that always runs and a deep one that depends on the build. Further
 * tests cover games that have ended and the text the tool prints, whose per-move counts are
 * checked against plainPerft.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/board_test_support.h"
#include "tools/plain_perft.h"

using namespace tessovar;
using namespace tessovar::test;

namespace {

// Published counts up to this many leaves take seconds even in the sanitizer build and run
// everywhere; the larger ones only in the optimised, unsanitised build.
constexpr std::uint64_t LEAF_BUDGET = 1000000;

// A position is added once, at its first count above the budget, however many more it has.
std::vector<EpdPosition> positionsWithDeepCounts() {
    std::vector<EpdPosition> deep;
    for (const EpdPosition& p : allEpdPositions())
        for (const PerftCount& c : p.counts)
            if (c.leaves > LEAF_BUDGET) {
                deep.push_back(p);
                break;
            }
    return deep;
}

// Checks either the counts within the budget or those above it, so the two suites together cover
// each count once. A count equal to the budget is a shallow one.
void expectPublishedCounts(const EpdPosition& position, bool deep) {
    Board board = boardFromFen(position.fen);
    const Board before = board;
    int checked = 0;
    for (const PerftCount& c : position.counts) {
        if ((c.leaves > LEAF_BUDGET) != deep) continue;
        EXPECT_EQ(plainPerft(board, c.depth), c.leaves) << "depth " << c.depth;
        ++checked;
    }
    // Fails when the filter has skipped every count, which would otherwise pass unnoticed.
    EXPECT_GT(checked, 0);
    // One board is used for all depths, so the search has to leave it as it found it.
    EXPECT_TRUE(sameBoard(before, board));
}

class PerftCounts : public testing::TestWithParam<EpdPosition> {};
class DeepPerftCounts : public testing::TestWithParam<EpdPosition> {};

}  // namespace

TEST_P(PerftCounts, MatchPublishedCounts) {
    expectPublishedCounts(GetParam(), false);
}

INSTANTIATE_TEST_SUITE_P(Published, PerftCounts, testing::ValuesIn(allEpdPositions()), epdTestName);

TEST_P(DeepPerftCounts, MatchPublishedCounts) {
#if !TESSOVAR_DEEP_TESTS
    // Returns from the test, so the call below is compiled but not reached. An undefined macro
    // counts as 0 and skips too.
    GTEST_SKIP() << "deep perft runs only in the optimised build without sanitizers";
#endif
    expectPublishedCounts(GetParam(), true);
}

INSTANTIATE_TEST_SUITE_P(Published, DeepPerftCounts, testing::ValuesIn(positionsWithDeepCounts()),
                         epdTestName);

TEST(Perft, DepthZeroMateAndStalemate) {
    Board board;
    // At depth 0 the position itself is the only leaf.
    EXPECT_EQ(plainPerft(board, 0), 1u);
    Board mated = boardFromFen("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3");
    EXPECT_TRUE(mated.isInCheck());
    EXPECT_EQ(plainPerft(mated, 1), 0u);
    // The line ends before depth 4 is reached, and a mate on the way adds no leaf.
    EXPECT_EQ(plainPerft(mated, 4), 0u);
    Board stalemate = boardFromFen("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    EXPECT_FALSE(stalemate.isInCheck());
    EXPECT_EQ(plainPerft(stalemate, 1), 0u);
}

// One line per legal root move with its count, then the total alone on the last line.
TEST(PerftTool, DivideListsEveryRootMoveThenTheTotal) {
    const std::string fen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    const ProcessResult result = runTool({"perft", fen, "3", "divide"});
    ASSERT_EQ(result.exitStatus, 0);
    std::vector<std::string> lines = splitLines(result.out);
    // Stops here on empty output, because back() needs at least one line.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "97862");
    lines.pop_back();

    Board board = boardFromFen(fen);
    std::map<std::string, std::string> expected;
    for (const Move& m : legalMoves(board)) {
        MoveBackup backup;
        board.makeMove(m, backup);
        // The root move uses up one of the three plies, which leaves two for the count below it.
        expected[Board::moveToText(m)] = std::to_string(plainPerft(board, 2));
        board.unmakeMove(backup);
    }
    std::map<std::string, std::string> printed;
    for (const std::string& line : lines) {
        const std::size_t blank = line.find(' ');
        ASSERT_NE(blank, std::string::npos) << line;
        // A second blank would mean extra text on the line.
        ASSERT_EQ(line.find(' ', blank + 1), std::string::npos) << line;
        printed[line.substr(0, blank)] = line.substr(blank + 1);
    }
    // The map would merge a move printed twice, so the number of lines is checked as well.
    EXPECT_EQ(lines.size(), 48u);
    EXPECT_EQ(printed, expected);
    EXPECT_EQ(printed["e1g1"], "2059");

    const ProcessResult plain = runTool({"perft", START_FEN, "4"});
    // Without "divide" the total is the whole output.
    EXPECT_EQ(plain.out, "197281\n");
}
