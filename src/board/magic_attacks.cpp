// The magic multipliers of the sliding pieces and the building of their attack tables.
#include "board/magic_attacks.h"

#include <array>

#include "board/bitboard.h"

namespace tessovar {

// clang-format off
const Bitboard rookMagic[64] = {
    0x0080001020400080ULL, 0x0040001000200040ULL, 0x0080081000200080ULL, 0x0080040800100080ULL,
    0x0080020400080080ULL, 0x0080010200040080ULL, 0x0080008001000200ULL, 0x0080002040800100ULL,
    0x0000800020400080ULL, 0x0000400020005000ULL, 0x0000801000200080ULL, 0x0000800800100080ULL,
    0x0000800400080080ULL, 0x0000800200040080ULL, 0x0000800100020080ULL, 0x0000800040800100ULL,
    0x0000208000400080ULL, 0x0000404000201000ULL, 0x0000808010002000ULL, 0x0000808008001000ULL,
    0x0000808004000800ULL, 0x0000808002000400ULL, 0x0000010100020004ULL, 0x0000020000408104ULL,
    0x0000208080004000ULL, 0x0000200040005000ULL, 0x0000100080200080ULL, 0x0000080080100080ULL,
    0x0000040080080080ULL, 0x0000020080040080ULL, 0x0000010080800200ULL, 0x0000800080004100ULL,
    0x0000204000800080ULL, 0x0000200040401000ULL, 0x0000100080802000ULL, 0x0000080080801000ULL,
    0x0000040080800800ULL, 0x0000020080800400ULL, 0x0000020001010004ULL, 0x0000800040800100ULL,
    0x0000204000808000ULL, 0x0000200040008080ULL, 0x0000100020008080ULL, 0x0000080010008080ULL,
    0x0000040008008080ULL, 0x0000020004008080ULL, 0x0000010002008080ULL, 0x0000004081020004ULL,
    0x0000204000800080ULL, 0x0000200040008080ULL, 0x0000100020008080ULL, 0x0000080010008080ULL,
    0x0000040008008080ULL, 0x0000020004008080ULL, 0x0000800100020080ULL, 0x0000800041000080ULL,
    0x00fffcddfced714aULL, 0x007ffcddfced714aULL, 0x003fffcdffd88096ULL, 0x0000040810002101ULL,
    0x0001000204080011ULL, 0x0001000204000801ULL, 0x0001000082000401ULL, 0x0001fffaabfad1a2ULL,
};

// Each multiplier is tied to its square's mask and to the entry of the same index in bishopShift:
// the three together decide which slot a blocker set lands in, so none can be changed alone.
const Bitboard bishopMagic[64] = {
    0x0002020202020200ULL, 0x0002020202020000ULL, 0x0004010202000000ULL, 0x0004040080000000ULL,
    0x0001104000000000ULL, 0x0000821040000000ULL, 0x0000410410400000ULL, 0x0000104104104000ULL,
    0x0000040404040400ULL, 0x0000020202020200ULL, 0x0000040102020000ULL, 0x0000040400800000ULL,
    0x0000011040000000ULL, 0x0000008210400000ULL, 0x0000004104104000ULL, 0x0000002082082000ULL,
    0x0004000808080800ULL, 0x0002000404040400ULL, 0x0001000202020200ULL, 0x0000800802004000ULL,
    0x0000800400a00000ULL, 0x0000200100884000ULL, 0x0000400082082000ULL, 0x0000200041041000ULL,
    0x0002080010101000ULL, 0x0001040008080800ULL, 0x0000208004010400ULL, 0x0000404004010200ULL,
    0x0000840000802000ULL, 0x0000404002011000ULL, 0x0000808001041000ULL, 0x0000404000820800ULL,
    0x0001041000202000ULL, 0x0000820800101000ULL, 0x0000104400080800ULL, 0x0000020080080080ULL,
    0x0000404040040100ULL, 0x0000808100020100ULL, 0x0001010100020800ULL, 0x0000808080010400ULL,
    0x0000820820004000ULL, 0x0000410410002000ULL, 0x0000082088001000ULL, 0x0000002011000800ULL,
    0x0000080100400400ULL, 0x0001010101000200ULL, 0x0002020202000400ULL, 0x0001010101000200ULL,
    0x0000410410400000ULL, 0x0000208208200000ULL, 0x0000002084100000ULL, 0x0000000020880000ULL,
    0x0000001002020000ULL, 0x0000040408020000ULL, 0x0004040404040000ULL, 0x0002020202020000ULL,
    0x0000104104104000ULL, 0x0000002082082000ULL, 0x0000000020841000ULL, 0x0000000000208800ULL,
    0x0000000010020200ULL, 0x0000000404080200ULL, 0x0000040404040400ULL, 0x0002020202020200ULL,
};

// The index keeps the top 64 - shift bits of the product, so a shift of 52 gives a slice of 4096
// entries and 53 one of 2048. On a8, b8, c8 and h8 the slice is half the number of blocker sets
// (a8: 12 mask bits, but 2048 slots), so different sets share slots there, which works only where
// their attacks are equal.
const int rookShift[64] = {
    52, 53, 53, 53, 53, 53, 53, 52,
    53, 54, 54, 54, 54, 54, 54, 53,
    53, 54, 54, 54, 54, 54, 54, 53,
    53, 54, 54, 54, 54, 54, 54, 53,
    53, 54, 54, 54, 54, 54, 54, 53,
    53, 54, 54, 54, 54, 54, 54, 53,
    53, 54, 54, 54, 54, 54, 54, 53,
    53, 54, 54, 53, 53, 53, 53, 53,
};

// The slice grows with the length of the diagonals: d4 has nine relevant squares (e5, f6, g7, c5,
// b6, e3, f2, c3, b2), hence shift 55 and 512 entries.
const int bishopShift[64] = {
    58, 59, 59, 59, 59, 59, 59, 58,
    59, 59, 59, 59, 59, 59, 59, 59,
    59, 59, 57, 57, 57, 57, 59, 59,
    59, 59, 57, 55, 55, 57, 59, 59,
    59, 59, 57, 55, 55, 57, 59, 59,
    59, 59, 57, 57, 57, 57, 59, 59,
    59, 59, 59, 59, 59, 59, 59, 59,
    58, 59, 59, 59, 59, 59, 59, 58,
};
// clang-format on

namespace {

constexpr int rookDirections[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
constexpr int bishopDirections[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

// Walks each ray outwards until it leaves the board or meets a blocker. The colour of the blocker
// plays no part, so callers have to sort out their own pieces.
constexpr Bitboard trace(Square s, Bitboard blockers, const int (&dirs)[4][2]) {
    Bitboard result = 0;
    for (const auto& d : dirs) {
        for (int f = fileOfSquare(s) + d[0], r = rankOfSquare(s) + d[1];
             f >= 0 && f < 8 && r >= 0 && r < 8; f += d[0], r += d[1]) {
            Bitboard b = Bitboard{1} << (r * 8 + f);
            result |= b;
            // Tested after the square is added, so the blocker's own square counts as attacked: a
            // rook on a1 with a blocker on a4 gets a2, a3 and a4 on that file.
            if (blockers & b) break;
        }
    }
    return result;
}

// A ray's last square at the board edge can never block anything behind it.
constexpr Bitboard relevantMask(Square s, const int (&dirs)[4][2]) {
    Bitboard result = 0;
    for (const auto& d : dirs) {
        // The condition looks one step ahead, so a square is taken only if the ray goes on behind
        // it. A rook on a1 gets a2 to a7 and b1 to g1, twelve squares in all.
        for (int f = fileOfSquare(s) + d[0], r = rankOfSquare(s) + d[1];
             f + d[0] >= 0 && f + d[0] < 8 && r + d[1] >= 0 && r + d[1] < 8; f += d[0], r += d[1])
            result |= Bitboard{1} << (r * 8 + f);
    }
    return result;
}

// The directions are a template argument, so each mask table comes from a constexpr call without
// arguments.
template <const int (&dirs)[4][2]>
constexpr std::array<Bitboard, 64> maskTable() {
    std::array<Bitboard, 64> t{};
    for (int s = 0; s < 64; ++s) t[s] = relevantMask(s, dirs);
    return t;
}

// The sum of 1 << (64 - shift) over rookShift: 20480 for the first rank, 10240 for each of the
// next six and 14336 for the last. A changed shift changes this total.
constexpr int ROOK_ENTRIES = 96256;
// The same sum over bishopShift: 2 * (320 + 256 + 640 + 1408).
constexpr int BISHOP_ENTRIES = 5248;
Bitboard attackTable[ROOK_ENTRIES + BISHOP_ENTRIES];

// Lays the 64 slices end to end from next and returns the first entry after them, where the next
// piece's slices can begin.
Bitboard* fill(Magic* magics, const Bitboard* masks, const Bitboard* multipliers, const int* shifts,
               Bitboard* next, const int (&dirs)[4][2]) {
    for (Square s = 0; s < 64; ++s) {
        Magic& m = magics[s];
        m.mask = masks[s];
        m.magic = multipliers[s];
        m.shift = shifts[s];
        m.attacks = next;
        // Twelve is the largest mask, that of a rook in a corner.
        Square squares[12];
        int n = 0;
        for (Bitboard b = m.mask; b; b &= b - 1) squares[n++] = lowestSquare(b);
        // Each bit of k stands for one mask square, so k runs through every subset of the mask,
        // from no blockers to all of them.
        for (unsigned k = 0; k < (1U << n); ++k) {
            Bitboard blockers = 0;
            for (int i = 0; i < n; ++i)
                if (k & (1U << i)) blockers |= Bitboard{1} << squares[i];
            // The slot comes from the same index() that the lookups use, so mask, magic and shift
            // must be set by now.
            next[m.index(blockers)] = trace(s, blockers, dirs);
        }
        // The step follows the shift and not n, since a slice may have fewer slots than the mask
        // has subsets.
        next += std::size_t{1} << (64 - m.shift);
    }
    return next;
}

}  // namespace

// Zero until initSlidingAttacks has run, with null attacks pointers, so no lookup may come before
// it.
Magic bishopMagics[64];
Magic rookMagics[64];

const std::array<Bitboard, 64> rookMask = maskTable<rookDirections>();
const std::array<Bitboard, 64> bishopMask = maskTable<bishopDirections>();

void initSlidingAttacks() {
    // Bishops take entries 0 to 5247; the returned pointer makes the rooks start at 5248.
    Bitboard* next = fill(bishopMagics, bishopMask.data(), bishopMagic, bishopShift, attackTable,
                          bishopDirections);
    fill(rookMagics, rookMask.data(), rookMagic, rookShift, next, rookDirections);
}

// Needs no table, so it also works before initSlidingAttacks.
Bitboard traceBishopAttacks(Square s, Bitboard blockers) {
    return trace(s, blockers, bishopDirections);
}

Bitboard traceRookAttacks(Square s, Bitboard blockers) {
    return trace(s, blockers, rookDirections);
}

}  // namespace tessovar
