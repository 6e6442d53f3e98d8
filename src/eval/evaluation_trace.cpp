// The evaluation term by term, for the developer tool and the tests.
#include "eval/evaluation_trace.h"

#include "eval/evaluation_steps.h"

namespace tessovar {

EvaluationTerms traceEvaluation(const Evaluator& evaluator, const Board& board) {
    EvaluationTerms terms;
    const Color us = board.sideToMove;
    const Color them = ~us;
    terms.sideToMove = us;
    terms.phase = phaseIndex(board.gamePhase);

    for (Color c : {WHITE, BLACK}) {
        terms.materialAndPieceSquare[c] = materialAndPlacement(evaluator, board, terms.phase, c);
        terms.bishopPair[c] = bishopPairBonus(board, c);
        terms.pawns[c] = evaluator.evaluatePawns(board, c);
        terms.mobility[c] = evaluator.evaluateMobility(board, c, terms.kingAttack[c]);
    }

    // The same order of steps as evaluate, with the window it is compared against.
    int score = terms.materialAndPieceSquare[us] - terms.materialAndPieceSquare[them] +
                terms.bishopPair[us] - terms.bishopPair[them];
    terms.lazyCutOff = lazyCutOff(score, MIN_EVALUATION, MAX_EVALUATION);
    if (!terms.lazyCutOff) {
        score += terms.pawns[us] - terms.pawns[them];
        score += terms.mobility[us] + terms.kingAttack[us];
        score -= terms.mobility[them] + terms.kingAttack[them];
    }
    terms.total = clampEvaluation(score);
    return terms;
}

}  // namespace tessovar
