/*
 * Checks the board library's lookup tables, bit helpers and move list against values worked out
 * here from plain arithmetic. Squares are numbered along the ranks from a1 = 0 to h8 = 63, so s %
 * 8 gives the file and s / 8 the rank. The geometry tests walk pairs of squares and compare one
 * table bit with a condition on those distances, while literal square sets pin down edge cases.
 * The move list tests look at its initial contents and at what happens once it is full.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "board/bitboard.h"
#include "board/move_list.h"
#include "board/types.h"

using namespace tessovar;

namespace {

// Duplicates collapse under the OR and an empty list gives 0. The 1 must be widened before the
// shift, because shifting a plain int fails for the upper squares.
Bitboard squares(std::initializer_list<Square> list) {
    Bitboard b = 0;
    for (Square s : list) b |= Bitboard{1} << s;
    return b;
}

// The sign is kept, since it is what tells a diagonal from an anti-diagonal; callers that need
// only the size take std::abs.
int fileDistance(Square a, Square b) {
    return b % 8 - a % 8;
}
int rankDistance(Square a, Square b) {
    return b / 8 - a / 8;
}

}  // namespace

TEST(BitHelpers, WalkVisitsSquaresLowestFirstAndStopsOnTheEmptySet) {
    EXPECT_EQ(lowestSquare(0), NONE);
    EXPECT_EQ(popCount(0), 0);

    std::vector<Square> visited;
    // The list is out of order on purpose of the check: the walk must sort it by square number.
    // NONE ends the loop before removeLowest sees an empty set.
    for (Bitboard b = squares({H8, A1, E4, H1}); lowestSquare(b) != NONE; b = removeLowest(b))
        visited.push_back(lowestSquare(b));
    EXPECT_EQ(visited, (std::vector<Square>{A1, H1, E4, H8}));

    visited.clear();
    // popLowest also clears the bit it returns, so the loop has no step of its own and ends when b
    // reaches 0.
    for (Bitboard b = squares({G7, B2}); b;) visited.push_back(popLowest(b));
    EXPECT_EQ(visited, (std::vector<Square>{B2, G7}));
    EXPECT_EQ(popCount(ALL_SQUARES), 64);
}

TEST(PieceTables, ColourTypeAndPieceAgree) {
    for (int p = 0; p <= EMPTY; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(makePiece[pieceColor[p]][pieceType[p]], p);
        // EMPTY has no opposite colour, so the comparison with the other side's piece applies to
        // real pieces only.
        if (p == EMPTY) continue;
        EXPECT_EQ(pieceValue[p], pieceValue[makePiece[~pieceColor[p]][pieceType[p]]]);
        const char letter = pieceLetters[p];
        EXPECT_EQ(pieceColor[p] == WHITE, letter >= 'A' && letter <= 'Z') << letter;
    }
    for (int t = 0; t <= PIECE_TYPE_NONE; ++t) EXPECT_EQ(makePiece[COLOR_NONE][t], EMPTY);
    EXPECT_EQ(makePiece[WHITE][PIECE_TYPE_NONE], EMPTY);
    EXPECT_EQ(makePiece[BLACK][QUEEN], BLACK_QUEEN);
    EXPECT_EQ(std::string(pieceLetters), "PNBRQKpnbrqk ");

    // The type indexes this array directly, so its order must follow the enum from PAWN to KING.
    const int values[] = {100, 320, 330, 500, 1000, 20000};
    for (int t = PAWN; t <= KING; ++t) EXPECT_EQ(pieceValue[makePiece[WHITE][t]], values[t]);
    EXPECT_EQ(pieceValue[EMPTY], 0);
}

TEST(SquareTables, NamesBitsRanksAndFiles) {
    for (Square s = 0; s < 64; ++s) {
        // Braces build a string of two characters; parentheses would be read as a count and a fill
        // character. Square 28 gives 'a' + 4 and '1' + 3, which is "e4".
        const std::string name{char('a' + s % 8), char('1' + s / 8)};
        EXPECT_EQ(squareName[s], name);
        EXPECT_EQ(squareBit[s], Bitboard{1} << s);
        EXPECT_EQ(fileOf[s], s % 8);
        EXPECT_EQ(rankOf[s], s / 8);
        for (int r = 0; r < 8; ++r) EXPECT_EQ((rankMask[r] & squareBit[s]) != 0, r == s / 8);
    }
}

// Every pair of squares against the geometric definition of each table: this catches a
// table that wraps from the h-file to the a-file or stops one square short of the edge.
TEST(SquareTables, LeapersRaysAndNeighbourFilesFollowTheBoardGeometry) {
    for (Square s = 0; s < 64; ++s) {
        for (Square t = 0; t < 64; ++t) {
            SCOPED_TRACE(std::string(squareName[s]) + " " + squareName[t]);
            // h1 is 7 and a2 is 8, neighbours by number, yet df is -7 and dr is 1, so a king step
            // between them is rejected.
            const int df = fileDistance(s, t), dr = rankDistance(s, t);
            const int adf = std::abs(df), adr = std::abs(dr);
            const Bitboard bit = squareBit[t];
            EXPECT_EQ((knightAttacks[s] & bit) != 0,
                      (adf == 1 && adr == 2) || (adf == 2 && adr == 1));
            EXPECT_EQ((kingAttacks[s] & bit) != 0, s != t && adf <= 1 && adr <= 1);
            EXPECT_EQ((rankRay[s] & bit) != 0, s != t && dr == 0);
            EXPECT_EQ((fileRay[s] & bit) != 0, s != t && df == 0);
            EXPECT_EQ((diagonalRay[s] & bit) != 0, s != t && df == dr);
            EXPECT_EQ((antiDiagonalRay[s] & bit) != 0, s != t && df == -dr);
            // Whole files count here, including the square's own rank, so the rank distance plays
            // no part.
            EXPECT_EQ((neighbourFiles[s] & bit) != 0, adf == 1);
        }
    }
}

TEST(SquareTables, PawnMovesArePushesAndCapturesAhead) {
    for (Square s = 0; s < 64; ++s) {
        for (Square t = 0; t < 64; ++t) {
            SCOPED_TRACE(std::string(squareName[s]) + " " + squareName[t]);
            const int df = std::abs(fileDistance(s, t)), dr = rankDistance(s, t);
            // The table ignores occupancy and holds pushes and captures together. The double step
            // exists only from the pawn's starting rank, index 1 for White and 6 for Black.
            const bool white = (dr == 1 && df <= 1) || (dr == 2 && df == 0 && s / 8 == 1);
            const bool black = (dr == -1 && df <= 1) || (dr == -2 && df == 0 && s / 8 == 6);
            EXPECT_EQ((pawnMoveTable[WHITE][s] & squareBit[t]) != 0, white);
            EXPECT_EQ((pawnMoveTable[BLACK][s] & squareBit[t]) != 0, black);
        }
    }
    EXPECT_EQ(pawnMoveTable[WHITE][E2], squares({D3, E3, F3, E4}));
    // Masking out the pawn's own file leaves just the captures.
    EXPECT_EQ(pawnMoveTable[WHITE][E2] & ~fileRay[E2], squares({D3, F3}));
    EXPECT_EQ(pawnMoveTable[WHITE][A7], squares({A8, B8}));
    EXPECT_EQ(pawnMoveTable[WHITE][H8], 0u);
    EXPECT_EQ(pawnMoveTable[BLACK][D1], 0u);
    EXPECT_EQ(pawnMoveTable[BLACK][H7], squares({H6, G6, H5}));
}

TEST(SquareTables, CastlingNeedsTheSquaresBetweenKingAndRookEmpty) {
    // The index combines two wings as bits: 1 is the king's side, 2 the queen's side, and 3 the
    // union of both. b1 belongs to the queen's side because the rook passes over it, though the
    // king does not.
    EXPECT_EQ(castleEmptyMask[WHITE][0], 0u);
    EXPECT_EQ(castleEmptyMask[WHITE][1], squares({F1, G1}));
    EXPECT_EQ(castleEmptyMask[WHITE][2], squares({B1, C1, D1}));
    EXPECT_EQ(castleEmptyMask[WHITE][3], squares({B1, C1, D1, F1, G1}));
    // Shifting by 56 moves a first-rank set to the eighth rank: f1 is 5 and becomes 61, f8.
    for (int wing = 0; wing < 4; ++wing)
        EXPECT_EQ(castleEmptyMask[BLACK][wing], castleEmptyMask[WHITE][wing] << 56);
}

TEST(SquareTables, ProximityHalvesTheFilePlusRankDistance) {
    struct Case {
        Square a, b;
        int expected;
    };
    // The expected value is 7 minus half the summed distance, rounded down. a1 to b3 is 1 + 2 = 3,
    // halved to 1, giving 6; a1 to h8 is 14, halved to 7, giving 0.
    const Case cases[] = {{A1, H8, 0}, {E4, E4, 7}, {E4, E5, 7}, {E4, F5, 6},
                          {A1, B3, 6}, {A1, C3, 5}, {H1, A1, 4}, {A8, H1, 0}};
    for (const Case& c : cases) EXPECT_EQ(proximity[c.a][c.b], c.expected) << c.a << " " << c.b;
    for (Square a = 0; a < 64; ++a)
        for (Square b = 0; b < 64; ++b) ASSERT_EQ(proximity[a][b], proximity[b][a]);
}

TEST(MoveListTest, StartsFilledWithTheEmptyMove) {
    MoveList list;
    EXPECT_EQ(list.size, 0u);
    EXPECT_EQ(list.index, 0u);
    for (const Move& m : list.moves) {
        // 64 lies one past the last square, so an unused slot cannot be mistaken for a move on the
        // board.
        ASSERT_EQ(m.from, 64);
        ASSERT_EQ(m.to, 64);
        ASSERT_EQ(m.promotionPiece, 12);
        ASSERT_EQ(m.score, 0);
        ASSERT_EQ(m.type, 0);
    }
}

// The memory behind the list must survive any number of adds.
TEST(MoveListTest, AddsBeyondTheCapacityAreDropped) {
    // The guard bytes follow the list in the same object, so a write running past its end would
    // disturb their pattern.
    struct Guarded {
        MoveList list;
        unsigned char guard[256];
    } g;
    std::fill(std::begin(g.guard), std::end(g.guard), 0xa5);
    MoveIterator it(g.list);
    // Each add encodes its own number in from and to. The last slot must still hold number 255,
    // from 63 and to 3; had a later add overwritten it, number 299 would show 43 and 4.
    for (int i = 0; i < 300; ++i) it.add(i % 64, (i / 64) % 64, EMPTY, QUIET);
    EXPECT_EQ(g.list.size, MoveList::MAX_MOVES);
    const Move& last = g.list.moves[MoveList::MAX_MOVES - 1];
    EXPECT_EQ(last.from, 255 % 64);
    EXPECT_EQ(last.to, 255 / 64);
    for (unsigned char c : g.guard) ASSERT_EQ(c, 0xa5);
}
