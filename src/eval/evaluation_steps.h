// The evaluation's steps its trace repeats: material and placement, bishop pair, cut-off, clamp.
#pragma once

// The steps of evaluate that the term trace repeats one by one. Kept inline here so that
// evaluate pays nothing for the trace and both are sure to add the same numbers.

#include <algorithm>

#include "board/bitboard.h"
#include "board/board.h"
#include "eval/evaluator.h"

namespace tessovar {

inline constexpr int BISHOP_PAIR_BONUS = 15;

// Pawn structure and mobility are only worth computing when material and placement do not
// already lie far outside the caller's window.
inline constexpr int LAZY_MARGIN = 199;

// Material (king included) plus the piece-square values of one side's pieces.
inline int materialAndPlacement(const Evaluator& evaluator, const Board& board, int phase,
                                Color side) {
    int score = board.material[side];
    for (int type = PAWN; type <= KING; ++type) {
        const Piece piece = makePiece[side][type];
        const int* values = evaluator.pieceSquareTable[phase][piece];
        for (Bitboard b = board.pieceBitboards[piece]; b;) score += values[popLowest(b)];
    }
    return score;
}

// Two bishops on squares of one colour cover only half the board, so only bishops on both
// square colours earn the pair.
inline int bishopPairBonus(const Board& board, Color side) {
    const Bitboard bishops = board.pieceBitboards[makePiece[side][BISHOP]];
    return (bishops & LIGHT_SQUARES) && (bishops & DARK_SQUARES) ? BISHOP_PAIR_BONUS : 0;
}

inline bool lazyCutOff(int score, int alpha, int beta) {
    return score < alpha - LAZY_MARGIN || score > beta + LAZY_MARGIN;
}

inline int clampEvaluation(int score) {
    return std::clamp(score, MIN_EVALUATION, MAX_EVALUATION);
}

}  // namespace tessovar
