#include <gtest/gtest.h>

#include "support/evaluation.h"

using namespace tessovar;
using tessovar::test::boardFromFen;
using tessovar::test::evaluator;

namespace {

struct PawnCase {
    const char* what;
    const char* fen;
    Color side;
    int expected;
};

// The rooks on the back ranks only fill the board up to seven pieces (phase 25) or six
// (phase 26), the two sides of the late-phase threshold; they take no part in the term.
TEST(PawnStructure, PenaltiesAndPassedBonuses) {
    const PawnCase cases[] = {
        {"start position, white", START_FEN, WHITE, 0},
        {"start position, black", START_FEN, BLACK, 0},
        {"e5 supported by d4: passed, strong", "4k3/8/8/4P3/3P4/8/8/4K3 w - - 0 1", WHITE, 60},
        {"isolated passed e5 at phase 25: weak bonus", "r3k2r/8/8/4P3/8/8/8/R3K2R w - - 0 1", WHITE,
         -15 + 40},
        {"isolated passed e5 at phase 26: strong bonus", "r3k2r/8/8/4P3/8/8/8/R3K3 w - - 0 1",
         WHITE, -15 + 60},
        {"black passed c3 supported by b4", "4k3/8/8/8/1p6/2p5/8/4K3 b - - 0 1", BLACK, 80},
        {"white passed c6 supported by b5", "4k3/8/2P5/1P6/8/8/8/4K3 w - - 0 1", WHITE, 100},
        {"black isolated passed c3 at phase 25: weak bonus", "r3k2r/8/8/8/8/2p5/8/R3K2R b - - 0 1",
         BLACK, -15 + 50},
        {"a2 a3 doubled, held by b4; b7 stops b4 passing", "4k3/1p6/8/8/1P6/P7/P7/4K3 w - - 0 1",
         WHITE, -20},
        // Each of the three is doubled and isolated; only the front one is passed.
        {"tripled isolated e-file", "4k3/8/8/8/4P3/4P3/4P3/4K3 w - - 0 1", WHITE,
         3 * (-10 - 15) + 50},
        {"pawns side by side, nothing passed", "4k3/3ppp2/8/8/8/8/3PPP2/4K3 w - - 0 1", WHITE, 0},
        // The enemy pawn one file over and ahead stops the pawn being passed; the one behind
        // does not.
        {"enemy pawn ahead on the next file", "4k3/8/3p4/4P3/3P4/8/8/4K3 w - - 0 1", WHITE, 0},
        {"enemy pawn behind on the next file", "4k3/8/8/4P3/3P1p2/8/8/4K3 w - - 0 1", WHITE, 60},
    };
    for (const PawnCase& c : cases)
        EXPECT_EQ(evaluator().evaluatePawns(boardFromFen(c.fen), c.side), c.expected) << c.what;
}

// Castling is only worth something while there is material left to attack the king with.
TEST(PawnStructure, CastlingBonusHoldsUpToPhaseTwentyFive) {
    struct Case {
        const char* fen;
        int gamePhase;
        int expected;
    };
    const Case cases[] = {
        {"r3k1nr/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 25, 10},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 26, 0},
    };
    for (const Case& c : cases) {
        Board board = boardFromFen(c.fen);
        EXPECT_EQ(evaluator().evaluatePawns(board, WHITE), 0);
        MoveBackup backup;
        board.makeMove(Move{E1, G1, EMPTY, 0, CASTLING}, backup);
        ASSERT_TRUE(board.hasCastled[WHITE]);
        ASSERT_EQ(board.gamePhase, c.gamePhase);
        EXPECT_EQ(evaluator().evaluatePawns(board, WHITE), c.expected) << c.fen;
        EXPECT_EQ(evaluator().evaluatePawns(board, BLACK), 0) << c.fen;
    }
}

}  // namespace
