/*
 * Checks piece-square values, which blend an opening table at phase 0 with an endgame table at
 * phase 32. Fixed examples pin the rounding and the orientation of the tables, then a sweep over
 * phases, piece types and squares compares the two colours. Values are from the piece owner's
 * point of view, so a good square scores positive for Black too.
 */
#include <gtest/gtest.h>

#include "support/evaluation.h"

using namespace tessovar;
using tessovar::test::evaluator;

namespace {

struct TableEntry {
    int phase;
    Piece piece;
    Square square;
    int expected;
};

// The two halves are truncated separately, so equal opening and endgame values still come out
// one higher at some phases.
TEST(PieceSquareTable, InterpolatesWithEachHalfTruncated) {
    // The knight on a1 is worth -50 at both ends. At phase 1 the halves are -50 * 31 / 32 = -48
    // and -50 * 1 / 32 = -1 after truncation towards zero, together -49. At phase 16 both are
    // exactly -25, so -50 returns.
    const TableEntry cases[] = {
        {0, WHITE_KNIGHT, A1, -50},  {1, WHITE_KNIGHT, A1, -49},  {2, WHITE_KNIGHT, A1, -49},
        {16, WHITE_KNIGHT, A1, -50}, {30, WHITE_KNIGHT, A1, -49}, {32, WHITE_KNIGHT, A1, -50},
        {0, WHITE_PAWN, D2, -20},    {1, WHITE_PAWN, D2, -19},    {8, WHITE_PAWN, D2, -15},
        {16, WHITE_PAWN, D2, -11},   {25, WHITE_PAWN, D2, -5},    {30, WHITE_PAWN, D2, -2},
        {32, WHITE_PAWN, D2, -2},
    };
    for (const TableEntry& c : cases)
        EXPECT_EQ(evaluator().pieceSquareValue(c.phase, c.piece, c.square), c.expected)
            << "phase " << c.phase << " piece " << c.piece << " on " << squareName[c.square];
}

// Values that show each source table is read the right way up and for the right colour.
TEST(PieceSquareTable, SourceTablesAreOrientedFromEachSidesBackRank) {
    // Phases 0 and 32 each read a single table, with no blending to hide a mistake. The queen on
    // a4 and h4 differs, which exposes a left-right flip; the white king on g1 and e8 exposes an
    // upside-down table.
    const TableEntry cases[] = {
        {0, WHITE_PAWN, E4, 20},  {0, BLACK_PAWN, E5, 20},   {0, WHITE_PAWN, A7, 50},
        {0, BLACK_PAWN, A2, 50},  {32, WHITE_PAWN, C5, 10},  {32, BLACK_PAWN, C4, 10},
        {0, WHITE_KING, G1, 30},  {0, BLACK_KING, G8, 30},   {0, WHITE_KING, E8, -50},
        {32, WHITE_KING, E4, 60}, {32, WHITE_KING, H1, 0},   {0, WHITE_QUEEN, A4, 0},
        {0, WHITE_QUEEN, H4, -5}, {0, BLACK_QUEEN, A5, 0},   {0, WHITE_BISHOP, B3, 10},
        {0, WHITE_BISHOP, B2, 5}, {0, WHITE_KNIGHT, D5, 20}, {0, WHITE_ROOK, B7, 10},
        {0, BLACK_ROOK, B2, 10},  {0, BLACK_ROOK, B7, 0},    {16, EMPTY, E4, 0},
    };
    for (const TableEntry& c : cases)
        EXPECT_EQ(evaluator().pieceSquareValue(c.phase, c.piece, c.square), c.expected)
            << "phase " << c.phase << " piece " << c.piece << " on " << squareName[c.square];
}

// Black reads White's tables mirrored, except the rook, whose d8/e8 bonus is on the same
// squares for both colours.
TEST(PieceSquareTable, BlackMirrorsWhiteExceptTheRookOnTheCentralBackRankSquares) {
    for (int phase = 0; phase <= 32; ++phase) {
        for (int type = PAWN; type <= KING; ++type) {
            for (Square s = 0; s < 64; ++s) {
                const int white = evaluator().pieceSquareValue(phase, makePiece[WHITE][type], s);
                // XOR with 56 flips the rank and keeps the file: e2 is 12 and becomes 52, e7.
                const int black =
                    evaluator().pieceSquareValue(phase, makePiece[BLACK][type], s ^ 56);
                // Both back ranks are skipped because s is White's square: s = d1 meets Black's d8
                // bonus, and s = d8 sets White's bonus against Black's d1.
                const bool rookException =
                    type == ROOK && (s == D1 || s == E1 || s == D8 || s == E8);
                if (rookException) continue;
                ASSERT_EQ(black, white)
                    << "phase " << phase << " type " << type << " on " << squareName[s];
            }
        }
        // These squares are compared without the flip, covering what the sweep above left out.
        for (Square s : {D8, E8, D1, E1}) {
            EXPECT_EQ(evaluator().pieceSquareValue(phase, BLACK_ROOK, s),
                      evaluator().pieceSquareValue(phase, WHITE_ROOK, s))
                << "phase " << phase << " on " << squareName[s];
        }
    }
    // Equality between the colours would also hold if the bonus were absent, so its size and its
    // rank are fixed here.
    EXPECT_EQ(evaluator().pieceSquareValue(0, WHITE_ROOK, D8), 5);
    EXPECT_EQ(evaluator().pieceSquareValue(0, BLACK_ROOK, E8), 5);
    EXPECT_EQ(evaluator().pieceSquareValue(0, WHITE_ROOK, E1), 0);
    EXPECT_EQ(evaluator().pieceSquareValue(0, BLACK_ROOK, D1), 0);
}

}  // namespace
