/*
 * Runs the tool's eval and see commands and compares the numbers they print with what the
 * evaluator linked into this test computes for the same text. One list of positions, from the
 * start position to malformed text, goes through both commands, and exit status 0 is expected for
 * every entry. Two fixed positions also pin literal scores, and see has to refuse text that is no
 * move.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/evaluation.h"
#include "support/tool.h"

using namespace tessovar;
using tessovar::test::boardFromFen;
using tessovar::test::evaluator;

namespace {

// Text without a line end comes back whole, since find then gives npos.
std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

const char* const fens[] = {
    START_FEN,
    "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
    "",
    "8/8/8/8/8/8/8/8 w",
    "QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ w - - 0 1",
    "qqqqqqqq/qqqqqqqq/qqqqqqqq/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ b",
    "kkkkkkkk/KKKKKKKK/pppppppp/PPPPPPPP w",
    "zz9/x//////////////9999K w KQkq zz 99999999999999 -5",
    "3p4/PPPP4/8/8/8/8/pppp4/3P4 w - - 0 1",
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
    // The line ends on both sides make each entry match a whole line: without the last one, -40
    // would also be found in -400.
    for (const char* line :
         {"\nmaterial and piece-square -40\n", "\nbishop pair 0\n", "\npawns white -5\n",
          "\nmobility white -56\n", "\nking attack black 23\n"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
}

TEST(ToolSee, AnswersEveryTextWithTheExchangeValue) {
    // The rook takes the pawn on d5 and the bishop on c6 takes the rook: a net loss of 400.
    EXPECT_EQ(test::runTool({"see", "7k/8/2b5/3p4/8/8/8/K2R4 w - - 0 1", "d1d5"}).out, "-400\n");
    for (const char* fen : fens) {
        const test::ProcessResult run = test::runTool({"see", fen, "d1d5"});
        ASSERT_EQ(run.exitStatus, 0) << "'" << fen << "'";
        const int expected =
            evaluator().staticExchange(boardFromFen(fen), Move{D1, D5, EMPTY, 0, UNSCORED});
        EXPECT_EQ(run.out, std::to_string(expected) + "\n") << "'" << fen << "'";
    }
}

TEST(ToolSee, RejectsTextThatNamesNoMove) {
    // In turn: nothing, one square alone, a file past h, a rank past 8, and a target square
    // without its rank.
    for (const char* move : {"", "e2", "i1a1", "a9a1", "e2e"}) {
        const test::ProcessResult run = test::runTool({"see", START_FEN, move});
        EXPECT_EQ(run.exitStatus, 2) << move;
        EXPECT_EQ(run.out, "") << move;
    }
}

}  // namespace
