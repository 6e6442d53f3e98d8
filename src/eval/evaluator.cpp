// The evaluator's interpolated piece-square table and the evaluation itself.
#include "eval/evaluator.h"

#include "eval/evaluation_steps.h"
#include "eval/piece_square_tables.h"

namespace tessovar {

// Each half is truncated toward zero on its own before the sum, so an entry can sit one off a
// plain weighted average even where both tables agree (a knight on a1 is -49 at phase 1, not
// -50). The values are defined with this rounding; dividing once would shift them.
Evaluator::Evaluator() {
    for (int phase = 0; phase <= 32; ++phase)
        for (int piece = 0; piece < 13; ++piece)
            for (int s = 0; s < 64; ++s)
                pieceSquareTable[phase][piece][s] =
                    (phase * endgamePieceSquare[piece][s]) / 32 +
                    ((32 - phase) * openingPieceSquare[piece][s]) / 32;
}

int Evaluator::evaluate(const Board& board, int alpha, int beta) const {
    const Color us = board.sideToMove;
    const Color them = ~us;
    const int phase = phaseIndex(board.gamePhase);

    int score = materialAndPlacement(*this, board, phase, us) -
                materialAndPlacement(*this, board, phase, them);
    score += bishopPairBonus(board, us) - bishopPairBonus(board, them);

    if (lazyCutOff(score, alpha, beta)) return clampEvaluation(score);

    score += evaluatePawns(board, us) - evaluatePawns(board, them);

    int ourKingAttack = 0;
    int theirKingAttack = 0;
    score += evaluateMobility(board, us, ourKingAttack);
    score -= evaluateMobility(board, them, theirKingAttack);
    score += ourKingAttack - theirKingAttack;

    return clampEvaluation(score);
}

}  // namespace tessovar
