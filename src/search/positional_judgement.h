// A weaker player's evaluation: material in full, the rest weighed and wavering.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "search/strength_limit.h"

namespace tessovar {

// The evaluation of a player whose positional judgement is `weight` percent of the engine's:
// material is counted in full, and the rest of `eval` (piece placement, pawns, mobility, king
// safety) is scaled, turning against itself below zero. His judgement also wavers: up to `noise`
// centipawns either way, drawn from the position and the search's `seed`, so that it stays the
// same wherever the search meets the position again.
inline int judgedEvaluation(const Board& board, int eval, int weight, int noise,
                            std::uint64_t seed) {
    const Color us = board.sideToMove;
    const int material = board.material[us] - board.material[~us];
    const int judged = material + (eval - material) * weight / FULL_POSITIONAL_WEIGHT;
    if (noise == 0) return judged;
    const std::uint64_t draw = ((board.getKey() ^ seed) * 0x9e3779b97f4a7c15ULL) >> 32;
    return judged + static_cast<int>(draw % (2 * static_cast<std::uint64_t>(noise) + 1)) - noise;
}

}  // namespace tessovar
