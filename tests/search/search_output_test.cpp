/*
 * Checks the text the search reports, without running a search. The score and node rate functions
 * are called directly with tables of values. The report methods run on a search object whose
 * counters and moves are set by hand and whose writeLine hands each line to a capture, which has
 * to be installed before the first report. Captured lines add up in call order until cleared.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "search/search_output.h"
#include "support/evaluation.h"
#include "support/search.h"

using namespace tessovar;
using tessovar::test::CapturedLines;
using tessovar::test::moveOf;
using tessovar::test::newSearchObject;

using Lines = std::vector<std::string>;

TEST(SearchOutput, ScoreTexts) {
    struct Case {
        int value, alpha, beta;
        const char* text;
    };
    // The distance to 20000 is the mate in plies, shown in moves: 19995 is 5 plies, (5 + 1) / 2 =
    // 3, and -19996 is 4 plies, 4 / 2 = 2. At 300 plies the text turns to centipawns. A score
    // equal to alpha or beta already counts as a bound.
    const Case cases[] = {
        {19999, -20000, 20000, "mate 1"},
        {-19998, -20000, 20000, "mate -1"},
        {-19996, -20000, 20000, "mate -2"},
        {19995, -20000, 20000, "mate 3"},
        {19994, -20000, 20000, "mate 3"},
        {19701, -20000, 20000, "mate 150"},
        {19700, -20000, 20000, "cp 19700"},
        {-19700, -20000, 20000, "cp -19700"},
        {-19701, -20000, 20000, "mate -149"},
        {0, -20000, 20000, "cp 0"},
        {25, -10, 25, "cp 25 lowerbound"},
        {40, -10, 25, "cp 40 lowerbound"},
        {-10, -10, 25, "cp -10 upperbound"},
        {-30, -10, 25, "cp -30 upperbound"},
        {24, -10, 25, "cp 24"},
        {19999, -20000, 19999, "mate 1 lowerbound"},
    };
    for (const Case& c : cases) EXPECT_EQ(scoreText(c.value, c.alpha, c.beta), c.text) << c.value;
}

TEST(SearchOutput, NodesPerSecondIsTheRateOverTheElapsedMilliseconds) {
    struct Case {
        std::int64_t ms;
        std::uint64_t nps;
    };
    // The rate is nodes * 1000 / ms rounded down, as in 3000000 / 999 = 3003; 0 ms counts as 1 ms,
    // which avoids a division by zero.
    for (const Case c : {Case{0, 3000000}, Case{1, 3000000}, Case{999, 3003}, Case{1000, 3000},
                         Case{1001, 2997}, Case{1500, 2000}, Case{2500, 1200}, Case{3999, 750}})
        EXPECT_EQ(nodesPerSecond(3000, c.ms), c.nps) << c.ms;
}

TEST(SearchOutput, IterationLines) {
    auto search = newSearchObject();
    const Board start;
    SimplePVSearch::PvLine line;
    line.length = 3;
    line.moves[0] = moveOf(start, "e2e4");
    line.moves[1] = moveOf(start, "e7e5");
    line.moves[2] = moveOf(start, "g1f3");
    Move best = line.moves[0];
    best.score = 25;
    search->nodes = 1200;

    CapturedLines captured;
    search->services.writeLine = captured.writer();
    search->reportIteration(&line, best, 30, 2, 3, -20000, 20000);
    EXPECT_EQ(captured.all(),
              (Lines{"info depth 3",
                     "info depth 3 score cp 25 time 30 nodes 1200 nps 40000 pv e2e4 e7e5 g1f3",
                     "info nodes 1200 time 30 nps 40000 hashfull 2"}));

    captured.clear();
    search->nodes = 4500000;
    // Three plies from mate is mate 2, and the score equals beta, hence the lower bound.
    best.score = 19997;
    // The later moves are still in the array; only the length keeps them out of the pv.
    line.length = 1;
    search->reportIteration(&line, best, 2100, 999, 12, 100, 19997);
    EXPECT_EQ(captured.all(),
              (Lines{"info depth 12",
                     "info depth 12 score mate 2 lowerbound time 2100 nodes 4500000 nps 2142857 "
                     "pv e2e4",
                     "info nodes 4500000 time 2100 nps 2142857 hashfull 999"}));

    // Nothing without a best move or without a line.
    captured.clear();
    search->reportIteration(&line, emptyMove, 30, 2, 3, -20000, 20000);
    SimplePVSearch::PvLine empty;
    // Each of the two calls spoils one argument only, so either condition alone must silence the
    // report.
    search->reportIteration(&empty, best, 30, 2, 3, -20000, 20000);
    EXPECT_TRUE(captured.all().empty());
}

TEST(SearchOutput, CurrentMoveAndBestMoveLines) {
    auto search = newSearchObject();
    const Board board = tessovar::test::boardFromFen("8/1P5k/8/8/8/8/8/K7 w - - 0 1");
    CapturedLines captured;
    search->services.writeLine = captured.writer();
    search->reportCurrentMove(moveOf(board, "b7b8q"), 7);

    // The ponder move is set on purpose: without a best move it must not be printed.
    search->bestMove = emptyMove;
    search->ponderMove = moveOf(board, "h7g6");
    search->reportBestMove();
    search->bestMove = moveOf(board, "b7b8n");
    search->ponderMove = emptyMove;
    search->reportBestMove();
    search->ponderMove = moveOf(board, "h7g6");
    search->reportBestMove();
    EXPECT_EQ(captured.all(), (Lines{"info currmove b7b8q currmovenumber 7", "bestmove (none)",
                                     "bestmove b7b8n", "bestmove b7b8n ponder h7g6"}));
}
