// Square sets: the bit helpers and the constant per-square masks.
#pragma once

#include <array>
#include <bit>

#include "board/types.h"

namespace tessovar {

// The bit scan of a non-empty set. A 32-bit processor scans 64 bits as two halves, each in one
// instruction; left to itself the compiler calls a library routine there.
constexpr int scanForward(Bitboard b) {
    if constexpr (sizeof(void*) >= 8) {
        return std::countr_zero(b);
    } else {
        const auto low = static_cast<std::uint32_t>(b);
        return low ? std::countr_zero(low)
                   : 32 + std::countr_zero(static_cast<std::uint32_t>(b >> 32));
    }
}

// Index of the least significant set bit; 64 for the empty set, so that a walk can stop on
// either the empty set or the NONE square.
constexpr Square lowestSquare(Bitboard b) {
    return b ? scanForward(b) : NONE;
}
constexpr Bitboard removeLowest(Bitboard b) {
    return b & (b - 1);
}
constexpr int popCount(Bitboard b) {
    if constexpr (sizeof(void*) >= 8) {
        return std::popcount(b);
    } else {
        return std::popcount(static_cast<std::uint32_t>(b)) +
               std::popcount(static_cast<std::uint32_t>(b >> 32));
    }
}

// Takes the lowest square of b and removes it from b; the generators' walk over a set.
inline Square popLowest(Bitboard& b) {
    const Square s = scanForward(b);
    b &= b - 1;
    return s;
}

namespace detail {

constexpr bool onBoard(int file, int rank) {
    return file >= 0 && file < 8 && rank >= 0 && rank < 8;
}

constexpr Bitboard bit(int file, int rank) {
    return onBoard(file, rank) ? Bitboard{1} << (rank * 8 + file) : 0;
}

template <typename F>
constexpr std::array<Bitboard, 64> perSquare(F rule) {
    std::array<Bitboard, 64> table{};
    for (int s = 0; s < 64; ++s) table[s] = rule(s & 7, s >> 3);
    return table;
}

constexpr Bitboard line(int file, int rank, int df, int dr) {
    Bitboard b = 0;
    for (int f = file + df, r = rank + dr; onBoard(f, r); f += df, r += dr) b |= bit(f, r);
    return b;
}

constexpr std::array<std::array<Bitboard, 64>, 2> makePawnMoveTable() {
    std::array<std::array<Bitboard, 64>, 2> table{};
    for (int s = 0; s < 64; ++s) {
        int f = s & 7, r = s >> 3;
        if (r != 7) {
            table[WHITE][s] = bit(f, r + 1) | bit(f - 1, r + 1) | bit(f + 1, r + 1);
            if (r == 1) table[WHITE][s] |= bit(f, r + 2);
        }
        if (r != 0) {
            table[BLACK][s] = bit(f, r - 1) | bit(f - 1, r - 1) | bit(f + 1, r - 1);
            if (r == 6) table[BLACK][s] |= bit(f, r - 2);
        }
    }
    return table;
}

constexpr std::array<const char*, 64> makeSquareNames() {
    constexpr const char* names =
        "a1\0b1\0c1\0d1\0e1\0f1\0g1\0h1\0a2\0b2\0c2\0d2\0e2\0f2\0g2\0h2\0"
        "a3\0b3\0c3\0d3\0e3\0f3\0g3\0h3\0a4\0b4\0c4\0d4\0e4\0f4\0g4\0h4\0"
        "a5\0b5\0c5\0d5\0e5\0f5\0g5\0h5\0a6\0b6\0c6\0d6\0e6\0f6\0g6\0h6\0"
        "a7\0b7\0c7\0d7\0e7\0f7\0g7\0h7\0a8\0b8\0c8\0d8\0e8\0f8\0g8\0h8";
    std::array<const char*, 64> table{};
    for (int s = 0; s < 64; ++s) table[s] = names + 3 * s;
    return table;
}

}  // namespace detail

inline constexpr std::array<const char*, 64> squareName = detail::makeSquareNames();

inline constexpr std::array<Bitboard, 64> squareBit =
    detail::perSquare([](int f, int r) { return detail::bit(f, r); });

inline constexpr std::array<int, 64> rankOf = [] {
    std::array<int, 64> t{};
    for (int s = 0; s < 64; ++s) t[s] = s / 8;
    return t;
}();

inline constexpr std::array<int, 64> fileOf = [] {
    std::array<int, 64> t{};
    for (int s = 0; s < 64; ++s) t[s] = s % 8;
    return t;
}();

inline constexpr std::array<Bitboard, 8> rankMask = [] {
    std::array<Bitboard, 8> t{};
    for (int r = 0; r < 8; ++r) t[r] = Bitboard{0xff} << (8 * r);
    return t;
}();

inline constexpr std::array<std::array<Bitboard, 64>, 2> pawnMoveTable =
    detail::makePawnMoveTable();

inline constexpr std::array<Bitboard, 64> knightAttacks = detail::perSquare([](int f, int r) {
    using detail::bit;
    return bit(f + 1, r + 2) | bit(f - 1, r + 2) | bit(f + 1, r - 2) | bit(f - 1, r - 2) |
           bit(f + 2, r + 1) | bit(f - 2, r + 1) | bit(f + 2, r - 1) | bit(f - 2, r - 1);
});

inline constexpr std::array<Bitboard, 64> kingAttacks = detail::perSquare([](int f, int r) {
    Bitboard b = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr)
            if (df || dr) b |= detail::bit(f + df, r + dr);
    return b;
});

inline constexpr std::array<Bitboard, 64> rankRay = detail::perSquare(
    [](int f, int r) { return detail::line(f, r, 1, 0) | detail::line(f, r, -1, 0); });

inline constexpr std::array<Bitboard, 64> fileRay = detail::perSquare(
    [](int f, int r) { return detail::line(f, r, 0, 1) | detail::line(f, r, 0, -1); });

// The squares a pawn of this colour on this square captures onto: its moves off its file.
// Read the other way, those of the other colour are where the pawns that attack it stand.
constexpr Bitboard pawnAttacks(Color c, Square s) {
    return pawnMoveTable[c][s] & ~fileRay[s];
}
// Its steps forward, the double step from the start rank included.
constexpr Bitboard pawnPushes(Color c, Square s) {
    return pawnMoveTable[c][s] & fileRay[s];
}

inline constexpr std::array<Bitboard, 64> diagonalRay = detail::perSquare(
    [](int f, int r) { return detail::line(f, r, 1, 1) | detail::line(f, r, -1, -1); });

inline constexpr std::array<Bitboard, 64> antiDiagonalRay = detail::perSquare(
    [](int f, int r) { return detail::line(f, r, 1, -1) | detail::line(f, r, -1, 1); });

inline constexpr std::array<Bitboard, 64> neighbourFiles = detail::perSquare([](int f, int) {
    Bitboard b = 0;
    for (int r = 0; r < 8; ++r) b |= detail::bit(f - 1, r) | detail::bit(f + 1, r);
    return b;
});

// Every square a bishop or a rook on the square reaches on an empty board: a slider outside
// these lines cannot attack the square, whatever stands between.
inline constexpr std::array<Bitboard, 64> diagonalLines = detail::perSquare([](int f, int r) {
    return detail::line(f, r, 1, 1) | detail::line(f, r, -1, -1) | detail::line(f, r, 1, -1) |
           detail::line(f, r, -1, 1);
});
inline constexpr std::array<Bitboard, 64> straightLines = detail::perSquare([](int f, int r) {
    return detail::line(f, r, 1, 0) | detail::line(f, r, -1, 0) | detail::line(f, r, 0, 1) |
           detail::line(f, r, 0, -1);
});

// Squares a pawn of the given colour must find free of pawns, on its own and the adjacent
// files, on every rank ahead of it, to be a passed pawn.
inline constexpr std::array<std::array<Bitboard, 64>, 2> passedPawnMask = [] {
    std::array<std::array<Bitboard, 64>, 2> t{};
    for (int s = 0; s < 64; ++s) {
        int f = s & 7, r = s >> 3;
        for (int rr = 0; rr < 8; ++rr)
            for (int ff = f - 1; ff <= f + 1; ++ff) {
                if (rr > r) t[WHITE][s] |= detail::bit(ff, rr);
                if (rr < r) t[BLACK][s] |= detail::bit(ff, rr);
            }
    }
    return t;
}();

// By colour and castling wing (1 king side, 2 queen side, 3 both): the squares that must be
// empty before castling.
inline constexpr Bitboard castleEmptyMask[2][4] = {
    {0, squareBit[F1] | squareBit[G1], squareBit[B1] | squareBit[C1] | squareBit[D1],
     squareBit[F1] | squareBit[G1] | squareBit[B1] | squareBit[C1] | squareBit[D1]},
    {0, squareBit[F8] | squareBit[G8], squareBit[B8] | squareBit[C8] | squareBit[D8],
     squareBit[F8] | squareBit[G8] | squareBit[B8] | squareBit[C8] | squareBit[D8]}};

inline constexpr Bitboard LIGHT_SQUARES = 0x55AA55AA55AA55AAULL;
inline constexpr Bitboard DARK_SQUARES = 0xAA55AA55AA55AA55ULL;
inline constexpr Bitboard ALL_SQUARES = ~Bitboard{0};

// Closeness of two squares, filled once at start-up by initProximity.
extern int proximity[64][64];
void initProximity();

}  // namespace tessovar
