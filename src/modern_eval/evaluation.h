// The static evaluation: the engine's entry and the tuner's traced variant.
#pragma once

#include "board/board.h"
#include "modern_eval/pawn_table.h"
#include "modern_eval/weights.h"

namespace tessovar::modern {

// How many times each weight was applied for White and for Black.
struct Count {
    int white = 0;
    int black = 0;
};
using Trace = WeightSet<Count>;

// What the tuner needs to recompute an evaluation from its trace: the phase, the endgame
// scale and the part of the evaluation that is not linear in the weights.
struct TraceSummary {
    int phase = 0;
    int scale = 0;
    Score nonLinear;
};

// Material and piece-square value by piece and square, the weights' sum made once.
using PlacementTable = Score[12][64];

// Evaluates positions for one search thread; whatever it caches is its own.
class Evaluator {
  public:
    Evaluator();

    // The position's value for the side to move, in centipawns.
    int evaluate(const Board& board);
    void clear() { pawns.clear(); }

  private:
    PawnTable pawns;
    PlacementTable placement;
};

// The evaluation with the given weights, from White's view, with the count of every weight
// applied written to `trace`. The engine's evaluate gives the same value from the mover's side.
int tracedEvaluation(const Board& board, const Weights& weights, Trace& trace,
                     TraceSummary& summary);

// The evaluation of a White-view sum of terms, tapered and scaled as the summary says: how the
// evaluation ends, and how the tuner recomputes it.
constexpr int finalEvaluation(Score total, const TraceSummary& summary) {
    return taper(total, summary.phase, summary.scale);
}

// The phase of the position, 0 (no pieces) to FULL_PHASE.
int gamePhaseOf(const Board& board);

}  // namespace tessovar::modern
