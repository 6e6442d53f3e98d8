#include <gtest/gtest.h>

#include <string>

#include "support/evaluation.h"
#include "support/tool.h"

using namespace tessovar;
using tessovar::test::boardFromFen;
using tessovar::test::evaluator;

namespace {

std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// Odd but sound positions (the tool refuses unsound ones): no counters, a crowd of queens,
// pawns one step from promotion on both sides.
const char* const fens[] = {
    START_FEN,
    "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
    "4k3/8/8/8/8/8/8/4K3 w - -",
    "k7/pppppppp/QQQQQQQQ/QQQQQQQQ/qqqqqqqq/qqqqqqqq/PPPPPPPP/7K b - - 0 1",
    "3k4/PPPP4/8/8/8/8/pppp4/3K4 w - - 0 1",
};

// The first line is the evaluation alone, the same number the engine computes.
TEST(ToolEval, AnswersEveryTextWithTheEvaluation) {
    for (const char* fen : fens) {
        const test::ProcessResult run = test::runTool({"eval", fen});
        ASSERT_EQ(run.exitStatus, 0) << "'" << fen << "'";
        const Board board = boardFromFen(fen);
        const int expected = evaluator().evaluate(board, test::FULL_ALPHA, test::FULL_BETA);
        EXPECT_EQ(firstLine(run.out), std::to_string(expected)) << "'" << fen << "'";
        EXPECT_NE(run.out.find("mobility black"), std::string::npos) << "'" << fen << "'";
    }
}

TEST(ToolEval, AfterKingsPawnOpeningListsTheTerms) {
    const test::ProcessResult run =
        test::runTool({"eval", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"});
    ASSERT_EQ(run.exitStatus, 0);
    EXPECT_EQ(firstLine(run.out), "-60");
    for (const char* line :
         {"\nmaterial and piece-square -40\n", "\nbishop pair 0\n", "\npawns white -5\n",
          "\nmobility white -56\n", "\nking attack black 23\n"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
}

TEST(ToolSee, AnswersEveryTextWithTheExchangeValue) {
    EXPECT_EQ(test::runTool({"see", "7k/8/2b5/3p4/8/8/8/K2R4 w - - 0 1", "d1d5"}).out, "-400\n");
    struct Capture {
        const char* fen;
        const char* move;
        Square from, to;
    };
    const Capture captures[] = {
        {"7k/8/2b5/3p4/8/8/8/K2R4 w - - 0 1", "d1d5", D1, D5},
        {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", "e4d5", E4, D5},
        {"k7/pppppppp/QQQQQQQQ/QQQQQQQQ/qqqqqqqq/qqqqqqqq/PPPPPPPP/7K w - - 0 1", "d5d4", D5, D4},
        {"3k4/PPPP4/8/8/8/8/pppp4/3K4 b - - 0 1", "d8c7", D8, C7},
    };
    for (const Capture& c : captures) {
        const test::ProcessResult run = test::runTool({"see", c.fen, c.move});
        ASSERT_EQ(run.exitStatus, 0) << "'" << c.fen << "'";
        const int expected =
            evaluator().staticExchange(boardFromFen(c.fen), Move{c.from, c.to, EMPTY, 0, UNSCORED});
        EXPECT_EQ(run.out, std::to_string(expected) + "\n") << "'" << c.fen << "'";
    }
}

TEST(ToolSee, RejectsTextThatNamesNoMove) {
    for (const char* move : {"", "e2", "i1a1", "a9a1", "e2e"}) {
        const test::ProcessResult run = test::runTool({"see", START_FEN, move});
        EXPECT_EQ(run.exitStatus, 2) << move;
        EXPECT_EQ(run.out, "") << move;
    }
}

}  // namespace
