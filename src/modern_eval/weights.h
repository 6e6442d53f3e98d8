// The evaluation's weights as one record, so that the tuner can walk and rewrite all of them.
#pragma once

#include "modern_eval/score.h"

namespace tessovar::modern {

// The piece-square tables cover half the board: a square and its mirror across the d/e line
// share an entry, which halves what the tuner has to learn. Index: rank * 4 + file (a..d),
// from the owner's side.
inline constexpr int HALF_BOARD = 32;

// Every weight of the evaluation. The same shape with a counter per weight is the trace the
// tuner reads, so each term names its weight once and both uses follow.
template <typename T>
struct WeightSet {
    T material[6];
    T pieceSquare[6][HALF_BOARD];
    T tempo;
};

// Calls visit(name, first element, count) for every member in declaration order: the tuner's
// view of the weights as one flat vector.
template <typename Set, typename Visit>
void visitWeights(Set& set, Visit visit) {
    visit("material", &set.material[0], 6);
    visit("pieceSquare", &set.pieceSquare[0][0], 6 * HALF_BOARD);
    visit("tempo", &set.tempo, 1);
}

using Weights = WeightSet<Score>;

// The weights the engine plays with.
extern const Weights defaultWeights;

}  // namespace tessovar::modern
