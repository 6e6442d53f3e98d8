#include <gtest/gtest.h>

#include "eval/evaluation_trace.h"
#include "support/evaluation.h"

using namespace tessovar;
using tessovar::test::boardFromFen;
using tessovar::test::evaluator;
using tessovar::test::FULL_ALPHA;
using tessovar::test::FULL_BETA;

namespace {

void expectSameTerms(const Board& a, const Board& b) {
    const EvaluationTerms x = traceEvaluation(evaluator(), a);
    const EvaluationTerms y = traceEvaluation(evaluator(), b);
    EXPECT_EQ(x.phase, y.phase);
    for (Color c : {WHITE, BLACK}) {
        EXPECT_EQ(x.materialAndPieceSquare[c], y.materialAndPieceSquare[c]) << c;
        EXPECT_EQ(x.pawns[c], y.pawns[c]) << c;
        EXPECT_EQ(x.mobility[c], y.mobility[c]) << c;
        EXPECT_EQ(x.kingAttack[c], y.kingAttack[c]) << c;
    }
    EXPECT_EQ(evaluator().evaluate(a, FULL_ALPHA, FULL_BETA),
              evaluator().evaluate(b, FULL_ALPHA, FULL_BETA));
}

// 48 pieces make the phase -16; every phase table is then read at the opening.
TEST(MalformedBoard, MoreThanThirtyTwoPiecesEvaluateAtTheOpening) {
    const Board crowded =
        boardFromFen("kqqqqqqq/qqqqqqqq/pppppppp/8/8/PPPPPPPP/QQQQQQQQ/KQQQQQQQ w - - 0 1");
    ASSERT_EQ(crowded.gamePhase, -16);
    Board atOpening = crowded;
    atOpening.gamePhase = 0;
    expectSameTerms(crowded, atOpening);
}

TEST(MalformedBoard, PhaseBeyondThirtyTwoEvaluatesAtTheEndgame) {
    Board beyond = boardFromFen("4k3/2p5/8/8/3Q4/8/5P2/R3K3 w - - 0 1");
    Board atEnd = beyond;
    beyond.gamePhase = 40;
    atEnd.gamePhase = 32;
    expectSameTerms(beyond, atEnd);
}

// With no enemy king there is no zone and nothing to be close to; the same pieces facing a
// king get their closeness as usual.
TEST(MalformedBoard, MissingKingGivesNoKingAttack) {
    const Board noKings = boardFromFen("8/8/8/8/8/8/3Q4/3q4 w - - 0 1");
    for (Color side : {WHITE, BLACK}) {
        int kingAttack = -1;
        evaluator().evaluateMobility(noKings, side, kingAttack);
        EXPECT_EQ(kingAttack, 0) << side;
    }
    EXPECT_EQ(evaluator().evaluate(noKings, FULL_ALPHA, FULL_BETA),
              traceEvaluation(evaluator(), noKings).total);

    // Phase 29: queen closeness weight 5, proximity of d2 to h8 is 2; no zone square is hit.
    const Board withKing = boardFromFen("7k/8/8/8/8/8/3Q4/3q4 w - - 0 1");
    int kingAttack = 0;
    evaluator().evaluateMobility(withKing, WHITE, kingAttack);
    EXPECT_EQ(kingAttack, 5 * 2);
}

}  // namespace
