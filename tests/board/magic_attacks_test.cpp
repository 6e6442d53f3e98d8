#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board/bitboard.h"
#include "board/board_test_support.h"
#include "board/magic_attacks.h"

using namespace tessovar;
using namespace tessovar::test;

namespace {

Bitboard squares(std::initializer_list<Square> list) {
    Bitboard b = 0;
    for (Square s : list) b |= Bitboard{1} << s;
    return b;
}

// Visits every subset of mask (the carry-rippler walk: subsets in increasing order, 0 first).
template <typename F>
void forEachSubset(Bitboard mask, F visit) {
    Bitboard subset = 0;
    do {
        visit(subset);
        subset = (subset - mask) & mask;
    } while (subset);
}

}  // namespace

TEST(SlidingMasks, RaysWithoutTheSquareAndWithoutTheEdge) {
    EXPECT_EQ(rookMask[A1], squares({B1, C1, D1, E1, F1, G1, A2, A3, A4, A5, A6, A7}));
    EXPECT_EQ(bishopMask[A1], squares({B2, C3, D4, E5, F6, G7}));
    EXPECT_EQ(rookMask[D4], squares({B4, C4, E4, F4, G4, D2, D3, D5, D6, D7}));
    const Bitboard edges =
        rankMask[0] | rankMask[7] | 0x0101010101010101ULL | 0x8080808080808080ULL;
    for (Square s = 0; s < 64; ++s) {
        EXPECT_EQ(bishopMask[s], referenceSlide(s, 0, true) & ~edges) << squareName[s];
        // A rook on an edge keeps the squares of that edge, only the ends are dropped.
        Bitboard ends = 0;
        if (s % 8 != 0) ends |= squareBit[s / 8 * 8];
        if (s % 8 != 7) ends |= squareBit[s / 8 * 8 + 7];
        if (s / 8 != 0) ends |= squareBit[s % 8];
        if (s / 8 != 7) ends |= squareBit[56 + s % 8];
        EXPECT_EQ(rookMask[s], referenceSlide(s, 0, false) & ~ends) << squareName[s];
    }
}

// The tables are sized by the shifts; a8, b8, c8 and h8 use one index bit fewer than their
// masks have squares, and their magic numbers depend on it.
TEST(SlidingMasks, ShiftsMatchTheMasksExceptTheFourReducedRookSquares) {
    int rookEntries = 0, bishopEntries = 0;
    for (Square s = 0; s < 64; ++s) {
        const bool reduced = s == A8 || s == B8 || s == C8 || s == H8;
        EXPECT_EQ(64 - rookShift[s], popCount(rookMask[s]) - (reduced ? 1 : 0)) << squareName[s];
        EXPECT_EQ(64 - bishopShift[s], popCount(bishopMask[s])) << squareName[s];
        rookEntries += 1 << (64 - rookShift[s]);
        bishopEntries += 1 << (64 - bishopShift[s]);
    }
    EXPECT_EQ(rookEntries, 96256);
    EXPECT_EQ(bishopEntries, 5248);
}

TEST(MagicLookup, EverySubsetOfEveryMaskGivesTheTracedAttacks) {
    for (Square s = 0; s < 64; ++s) {
        SCOPED_TRACE(squareName[s]);
        int failures = 0;
        forEachSubset(rookMask[s], [&](Bitboard blockers) {
            if (rookAttacks(s, blockers) != referenceSlide(s, blockers, false)) ++failures;
        });
        forEachSubset(bishopMask[s], [&](Bitboard blockers) {
            if (bishopAttacks(s, blockers) != referenceSlide(s, blockers, true)) ++failures;
        });
        EXPECT_EQ(failures, 0);
    }
}

TEST(MagicLookup, SquaresOutsideTheMaskDoNotMatter) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        const Square s = static_cast<Square>(random() % 64);
        const Bitboard occupied = random() & random();  // about a quarter of the squares
        ASSERT_EQ(rookAttacks(s, occupied), referenceSlide(s, occupied, false))
            << squareName[s] << " " << occupied;
        ASSERT_EQ(bishopAttacks(s, occupied), referenceSlide(s, occupied, true))
            << squareName[s] << " " << occupied;
        ASSERT_EQ(queenAttacks(s, occupied),
                  referenceSlide(s, occupied, false) | referenceSlide(s, occupied, true));
    }
}

TEST(MagicLookup, Examples) {
    EXPECT_EQ(rookAttacks(A1, 0), (rankMask[0] | 0x0101010101010101ULL) & ~squareBit[A1]);
    EXPECT_EQ(popCount(rookAttacks(A1, 0)), 14);
    EXPECT_EQ(bishopAttacks(A1, 0), squares({B2, C3, D4, E5, F6, G7, H8}));
    EXPECT_EQ(rookAttacks(D4, squares({D6, F4})),
              squares({D5, D6, E4, F4, D1, D2, D3, A4, B4, C4}));
    EXPECT_EQ(bishopAttacks(C1, squares({B2, E3})), squares({B2, D2, E3}));
    EXPECT_EQ(queenAttacks(H8, ALL_SQUARES), squares({G8, G7, H7}));
    // The own square is never in the result, occupied or not.
    EXPECT_EQ(rookAttacks(E4, ALL_SQUARES), squares({E3, E5, D4, F4}));
}
