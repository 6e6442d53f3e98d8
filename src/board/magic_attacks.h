// Sliding-piece attacks by magic multiplication: the per-square records and the lookups.
#pragma once

#include <array>

#include "board/types.h"

namespace tessovar {

// Per square: the blocker mask, the magic multiplier, the shift and the start of the square's
// slice of the attack table.
struct Magic {
    Bitboard mask;
    Bitboard magic;
    const Bitboard* attacks;
    int shift;

    unsigned index(Bitboard occupied) const {
        return static_cast<unsigned>(((occupied & mask) * magic) >> shift);
    }
};

extern Magic bishopMagics[64];
extern Magic rookMagics[64];

extern const Bitboard rookMagic[64];
extern const Bitboard bishopMagic[64];
extern const int rookShift[64];
extern const int bishopShift[64];
extern const std::array<Bitboard, 64> rookMask;
extern const std::array<Bitboard, 64> bishopMask;

void initSlidingAttacks();

inline Bitboard bishopAttacks(Square s, Bitboard occupied) {
    const Magic& m = bishopMagics[s];
    return m.attacks[m.index(occupied)];
}

inline Bitboard rookAttacks(Square s, Bitboard occupied) {
    const Magic& m = rookMagics[s];
    return m.attacks[m.index(occupied)];
}

inline Bitboard queenAttacks(Square s, Bitboard occupied) {
    return rookAttacks(s, occupied) | bishopAttacks(s, occupied);
}

// The ray walk the tables are filled from; kept visible so tests can compare against it.
Bitboard traceBishopAttacks(Square s, Bitboard blockers);
Bitboard traceRookAttacks(Square s, Bitboard blockers);

}  // namespace tessovar
