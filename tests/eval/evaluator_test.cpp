#include <gtest/gtest.h>

#include "eval/evaluation_trace.h"
#include "support/evaluation.h"

using namespace tessovar;
using tessovar::test::boardFromFen;
using tessovar::test::evaluator;
using tessovar::test::FULL_ALPHA;
using tessovar::test::FULL_BETA;

namespace {

constexpr const char* AFTER_E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";

int fullEvaluation(const Board& board) {
    return evaluator().evaluate(board, FULL_ALPHA, FULL_BETA);
}

TEST(Evaluator, StartPositionIsLevelForEitherSideToMove) {
    Board board;
    EXPECT_EQ(fullEvaluation(board), 0);
    board.sideToMove = BLACK;
    EXPECT_EQ(fullEvaluation(board), 0);

    const EvaluationTerms terms = traceEvaluation(evaluator(), board);
    for (Color c : {WHITE, BLACK}) {
        EXPECT_EQ(terms.materialAndPieceSquare[c], 24100 - 95) << c;
        EXPECT_EQ(terms.pawns[c], 0) << c;
    }
}

// 1.e4 moves the pawn from -20 to +20, frees the f1 bishop, the g1 knight and the queen, and
// leaves the e4 pawn with no friendly pawn beside it.
TEST(Evaluator, AfterKingsPawnOpeningBlackIsSixtyBehind) {
    const Board start;
    const Board board = boardFromFen(AFTER_E4);
    EXPECT_EQ(fullEvaluation(board), -60);

    const EvaluationTerms before = traceEvaluation(evaluator(), start);
    const EvaluationTerms after = traceEvaluation(evaluator(), board);
    EXPECT_EQ(after.materialAndPieceSquare[WHITE] - before.materialAndPieceSquare[WHITE], 40);
    EXPECT_EQ(after.mobility[WHITE] - before.mobility[WHITE], 25);
    EXPECT_EQ(after.pawns[WHITE] - before.pawns[WHITE], -5);
    EXPECT_EQ(after.materialAndPieceSquare[BLACK], before.materialAndPieceSquare[BLACK]);
    EXPECT_EQ(after.mobility[BLACK], before.mobility[BLACK]);
    EXPECT_EQ(after.pawns[BLACK], before.pawns[BLACK]);
    EXPECT_EQ(after.kingAttack[WHITE], before.kingAttack[WHITE]);
    EXPECT_EQ(after.total, -60);
}

TEST(Evaluator, BishopPairNeedsBishopsOnBothSquareColours) {
    struct Case {
        const char* fen;
        int white;
        int black;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", 15, 0},      // c1 dark, f1 light
        {"4k3/8/8/8/8/B7/8/2B1K3 w - - 0 1", 0, 0},       // c1 and a3 both dark
        {"4k3/8/8/8/8/B7/8/B1B1K3 w - - 0 1", 0, 0},      // three, all dark
        {"2b1kb2/8/8/8/8/8/8/2B1KB2 w - - 0 1", 15, 15},  // both have it
        {"2b1kb2/8/8/8/8/8/8/4K3 b - - 0 1", 0, 15},      //
        {"4k3/8/8/8/8/8/8/1BB1K3 w - - 0 1", 15, 0},      // b1 light, c1 dark
    };
    for (const Case& c : cases) {
        const Board board = boardFromFen(c.fen);
        const EvaluationTerms terms = traceEvaluation(evaluator(), board);
        EXPECT_EQ(terms.bishopPair[WHITE], c.white) << c.fen;
        EXPECT_EQ(terms.bishopPair[BLACK], c.black) << c.fen;
    }
}

// After 1.e4 material, placement and bishop pair come to -40 for Black and the full
// evaluation to -60, so the outcome shows which side of the margin each window is on.
TEST(Evaluator, LazyCutOffFiresOnlyBeyondTheMargin) {
    const Board board = boardFromFen(AFTER_E4);
    const EvaluationTerms terms = traceEvaluation(evaluator(), board);
    const int early = terms.materialAndPieceSquare[BLACK] - terms.materialAndPieceSquare[WHITE] +
                      terms.bishopPair[BLACK] - terms.bishopPair[WHITE];
    ASSERT_EQ(early, -40);

    EXPECT_EQ(evaluator().evaluate(board, early + 199, FULL_BETA), -60);   // alpha - 199
    EXPECT_EQ(evaluator().evaluate(board, early + 200, FULL_BETA), -40);   // alpha - 200
    EXPECT_EQ(evaluator().evaluate(board, FULL_ALPHA, early - 199), -60);  // beta + 199
    EXPECT_EQ(evaluator().evaluate(board, FULL_ALPHA, early - 200), -40);  // beta + 200
}

TEST(Evaluator, FullWindowComputesEveryTermForLargeButInRangeScores) {
    // White is four queens up: far outside any search window, yet inside the clamp range.
    const Board board = boardFromFen("4k3/pppppppp/8/8/8/8/PPPPPPPP/QQQQK3 w - - 0 1");
    const EvaluationTerms terms = traceEvaluation(evaluator(), board);
    EXPECT_FALSE(terms.lazyCutOff);
    EXPECT_GT(terms.total, 3000);
    EXPECT_EQ(terms.total,
              terms.materialAndPieceSquare[WHITE] - terms.materialAndPieceSquare[BLACK] +
                  terms.pawns[WHITE] - terms.pawns[BLACK] + terms.mobility[WHITE] +
                  terms.kingAttack[WHITE] - terms.mobility[BLACK] - terms.kingAttack[BLACK]);
    EXPECT_EQ(fullEvaluation(board), terms.total);
}

// A king's value of difference only arises on boards without one of the kings. Material
// beyond the margin is clamped at the lazy cut-off; just inside it, after the full sum.
TEST(Evaluator, ScoreIsClampedToTheEvaluationRange) {
    Board queen = boardFromFen("8/8/8/8/8/8/3Q4/4K3 w - - 0 1");
    EXPECT_EQ(fullEvaluation(queen), 20000);
    queen.sideToMove = BLACK;
    EXPECT_EQ(fullEvaluation(queen), -20000);

    Board pawn = boardFromFen("8/8/8/8/8/8/4P3/4K3 w - - 0 1");
    const EvaluationTerms terms = traceEvaluation(evaluator(), pawn);
    EXPECT_FALSE(terms.lazyCutOff);
    EXPECT_GT(terms.materialAndPieceSquare[WHITE] + terms.pawns[WHITE], 20000);
    EXPECT_EQ(fullEvaluation(pawn), 20000);
    pawn.sideToMove = BLACK;
    EXPECT_EQ(fullEvaluation(pawn), -20000);
}

// The trace must describe exactly what evaluate computes, whichever side is to move.
TEST(EvaluationTrace, TotalEqualsEvaluateAtTheFullWindow) {
    const char* fens[] = {
        START_FEN,
        AFTER_E4,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
        "8/8/4k3/8/2P5/8/8/4K3 w - - 0 1",
        "8/8/8/8/8/8/3Q4/4K3 w - - 0 1",
    };
    for (const char* fen : fens) {
        Board board = boardFromFen(fen);
        for (Color side : {WHITE, BLACK}) {
            board.sideToMove = side;
            EXPECT_EQ(traceEvaluation(evaluator(), board).total, fullEvaluation(board))
                << fen << " side " << side;
        }
    }
}

}  // namespace
