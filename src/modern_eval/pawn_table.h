// The pawn hash: the pawn-structure part of the evaluation, cached by the pawns' placement.
#pragma once

#include <cstddef>
#include <memory>

#include "board/board.h"
#include "modern_eval/score.h"

namespace tessovar::modern {

struct PawnEntry {
    // The entry is for exactly these pawns: the placement itself is the key.
    Bitboard pawns[2] = {~Bitboard{0}, ~Bitboard{0}};
    // White's structure less Black's.
    Score score;
    Bitboard passed[2] = {0, 0};
};

// One per evaluator, so one per search thread: no sharing, no locks.
class PawnTable {
  public:
    static constexpr std::size_t SIZE = std::size_t{1} << 14;

    PawnTable() : entries(std::make_unique<PawnEntry[]>(SIZE)) {}

    // The slot of this placement: a hit when its pawns are these.
    PawnEntry& slot(Bitboard white, Bitboard black) {
        const Bitboard mixed = (white * 0x9E3779B97F4A7C15ULL) ^ (black * 0xC2B2AE3D27D4EB4FULL);
        return entries[static_cast<std::size_t>(mixed >> 50) & (SIZE - 1)];
    }
    void clear() {
        for (std::size_t i = 0; i < SIZE; ++i) entries[i] = PawnEntry{};
    }

  private:
    std::unique_ptr<PawnEntry[]> entries;
};

}  // namespace tessovar::modern
