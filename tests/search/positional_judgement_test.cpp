// The weaker levels' evaluation: material in full, the rest weighed, and a small noise that
// stays the same for a position within one search.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>

#include "search/positional_judgement.h"
#include "support/evaluation.h"

using namespace tessovar;
using tessovar::test::boardFromFen;
using tessovar::test::evaluator;

namespace {

// White has a knight for a pawn and the better placed pieces; Black to move in the second.
const char* const POSITIONS[] = {
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "4k3/pp6/8/8/3N4/8/5PPP/6K1 b - - 0 1",
};

TEST(PositionalJudgement, MaterialCountsInFullAndTheRestIsWeighed) {
    for (const char* fen : POSITIONS) {
        const Board board = boardFromFen(fen);
        const int eval = evaluator().evaluate(board, test::FULL_ALPHA, test::FULL_BETA);
        const Color us = board.sideToMove;
        const int material = board.material[us] - board.material[~us];
        const int positional = eval - material;
        ASSERT_NE(positional, 0) << fen;
        struct Case {
            int weight;
            int expected;
        };
        for (const Case c :
             {Case{FULL_POSITIONAL_WEIGHT, eval}, Case{0, material},
              Case{50, material + positional / 2}, Case{-50, material - positional / 2},
              Case{-100, material - positional}})
            EXPECT_EQ(judgedEvaluation(board, eval, c.weight, 0, 1), c.expected)
                << fen << " weight " << c.weight;
    }
}

TEST(PositionalJudgement, TheNoiseStaysWithinItsBoundAndWithThePosition) {
    const Board board = boardFromFen(POSITIONS[0]);
    const Board other = boardFromFen(POSITIONS[1]);
    const int eval = evaluator().evaluate(board, test::FULL_ALPHA, test::FULL_BETA);
    constexpr int NOISE = 20;
    std::set<int> seen;
    for (std::uint64_t seed = 0; seed < 300; ++seed) {
        const int noisy = judgedEvaluation(board, eval, FULL_POSITIONAL_WEIGHT, NOISE, seed);
        EXPECT_LE(std::abs(noisy - eval), NOISE) << seed;
        // The same position in the same search is judged the same every time it is met,
        // else the transposition table would hold scores the search cannot reproduce.
        EXPECT_EQ(judgedEvaluation(board, eval, FULL_POSITIONAL_WEIGHT, NOISE, seed), noisy);
        seen.insert(noisy - eval);
    }
    // Over many searches the noise takes both signs and its extremes come near the bound.
    EXPECT_LE(*seen.begin(), -NOISE + 2);
    EXPECT_GE(*seen.rbegin(), NOISE - 2);
    // Within one search, different positions draw different noise.
    std::set<int> positions;
    for (const Board* b : {&board, &other})
        positions.insert(judgedEvaluation(*b, 0, FULL_POSITIONAL_WEIGHT, NOISE, 7) -
                         judgedEvaluation(*b, 0, FULL_POSITIONAL_WEIGHT, 0, 7));
    EXPECT_EQ(positions.size(), 2u);
}

}  // namespace
