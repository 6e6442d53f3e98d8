// Filling the accumulators from a board, applying a move's change to them, and evaluating.
#pragma once

#include "board/board.h"
#include "network/features.h"
#include "network/kernels.h"
#include "network/network.h"

namespace tessovar::network {

// Both points of view computed from scratch: the biases plus the row of every piece.
void refreshAccumulator(const Network& net, const Kernels& kernels, const Board& board,
                        Accumulator& out);

// `out` is `in` after the change, for both points of view. `out` may be `in`.
void applyChange(const Network& net, const Kernels& kernels, const Accumulator& in,
                 const FeatureChange& change, Accumulator& out);

// The network's score of the position whose accumulator this is, in centipawns from the side
// to move's view.
inline int evaluateAccumulator(const Network& net, const Kernels& kernels, const Accumulator& acc,
                               Color sideToMove) {
    return centipawnsOf(kernels.forward(net, acc.values[sideToMove], acc.values[~sideToMove]),
                        net.evaluationScale);
}

// The score of a board without any incremental state: a refresh and the forward pass.
int evaluateBoard(const Network& net, const Kernels& kernels, const Board& board);

}  // namespace tessovar::network
