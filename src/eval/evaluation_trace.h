// The terms of one evaluation, as the developer tool shows them.
#pragma once

#include "board/board.h"
#include "eval/evaluator.h"

namespace tessovar {

// Every term of one evaluation at the full window, for the developer tool and the tests. The
// per-colour entries are each side's own value (higher is better for that side); total is from
// the side to move's view and equals evaluate(board, MIN_EVALUATION, MAX_EVALUATION).
struct EvaluationTerms {
    Color sideToMove = WHITE;
    int phase = 0;                       // the phase index the tables were read with
    int materialAndPieceSquare[2] = {};  // material (king included) plus piece-square sum
    int bishopPair[2] = {};
    int pawns[2] = {};
    int mobility[2] = {};
    int kingAttack[2] = {};
    // Set when material and placement alone lie outside even the full window, so that total
    // leaves out the pawn and activity terms, as evaluate does.
    bool lazyCutOff = false;
    int total = 0;
};

EvaluationTerms traceEvaluation(const Evaluator& evaluator, const Board& board);

}  // namespace tessovar
