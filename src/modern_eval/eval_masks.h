// Square sets and distances the evaluation's terms are written with.
#pragma once

#include <array>

#include "board/bitboard.h"

namespace tessovar::modern {

// By colour and rank: every square on the ranks ahead of it, from that colour's side.
inline constexpr std::array<std::array<Bitboard, 8>, 2> ranksAhead = [] {
    std::array<std::array<Bitboard, 8>, 2> t{};
    for (int r = 0; r < 8; ++r)
        for (int rr = 0; rr < 8; ++rr) {
            if (rr > r) t[WHITE][r] |= rankMask[rr];
            if (rr < r) t[BLACK][r] |= rankMask[rr];
        }
    return t;
}();

// The squares ahead of a square on its file, from the colour's side.
constexpr Bitboard fileAhead(Color c, Square s) {
    return ranksAhead[c][rankOfSquare(s)] & fileRay[s];
}

// The squares from which the colour's pawns could ever attack squares ahead of this one on
// the adjacent files: where an enemy pawn can still chase a piece standing there.
constexpr Bitboard pawnAttackSpan(Color c, Square s) {
    return ranksAhead[c][rankOfSquare(s)] & neighbourFiles[s];
}

constexpr int squareDistance(Square a, Square b) {
    const int df = fileOfSquare(a) - fileOfSquare(b), dr = rankOfSquare(a) - rankOfSquare(b);
    const int f = df < 0 ? -df : df, r = dr < 0 ? -dr : dr;
    return f > r ? f : r;
}

// Every square one colour's pawns attack.
constexpr Bitboard pawnAttacksOf(Color c, Bitboard pawns) {
    constexpr Bitboard notA = ~0x0101010101010101ULL, notH = ~0x8080808080808080ULL;
    return c == WHITE ? ((pawns & notA) << 7) | ((pawns & notH) << 9)
                      : ((pawns & notA) >> 9) | ((pawns & notH) >> 7);
}

constexpr Bitboard forwardOne(Color c, Bitboard b) {
    return c == WHITE ? b << 8 : b >> 8;
}

}  // namespace tessovar::modern
