// The accumulators: refreshed from the board's pieces, or updated by a move's change.
#include "network/accumulator.h"

namespace tessovar::network {

namespace {

// The squares of a board hold at most 64 pieces, even on a board that no game reaches.
constexpr int MAX_ROWS = 64;

}  // namespace

// Starts from the biases, so nothing previously in `out` counts. Both perspectives are filled
// whoever is to move, because the forward pass reads the two of them.
void refreshAccumulator(const Network& net, const Kernels& kernels, const Board& board,
                        Accumulator& out) {
    for (Color perspective : {WHITE, BLACK}) {
        // Only pointers to the weight rows are gathered, so that a single update call can add them
        // all.
        const std::int16_t* rows[MAX_ROWS];
        int count = 0;
        for (Square s = A1; s <= H8; ++s) {
            const Piece p = board.squareToPiece[s];
            if (p != EMPTY) rows[count++] = net.featureWeights[featureIndex(perspective, p, s)];
        }
        kernels.update(net.featureBiases, out.values[perspective], rows, count, nullptr, 0);
    }
}

// The cost depends on the number of changed pieces, not on those on the board. `in` must already
// be up to date, since its values are taken as they stand.
void applyChange(const Network& net, const Kernels& kernels, const Accumulator& in,
                 const FeatureChange& change, Accumulator& out) {
    for (Color perspective : {WHITE, BLACK}) {
        const std::int16_t* added[FeatureChange::MAX_PIECES];
        const std::int16_t* removed[FeatureChange::MAX_PIECES];
        for (int i = 0; i < change.addedCount; ++i) {
            const PieceOnSquare& ps = change.added[i];
            added[i] = net.featureWeights[featureIndex(perspective, Piece(ps.piece), ps.square)];
        }
        for (int i = 0; i < change.removedCount; ++i) {
            const PieceOnSquare& ps = change.removed[i];
            removed[i] = net.featureWeights[featureIndex(perspective, Piece(ps.piece), ps.square)];
        }
        // With both counts zero, as after a null move, this just copies `in` to `out`.
        kernels.update(in.values[perspective], out.values[perspective], added, change.addedCount,
                       removed, change.removedCount);
    }
}

// Rebuilds everything on each call; a search line uses AccumulatorStack to avoid that.
int evaluateBoard(const Network& net, const Kernels& kernels, const Board& board) {
    Accumulator acc;
    refreshAccumulator(net, kernels, board, acc);
    return evaluateAccumulator(net, kernels, acc, board.sideToMove);
}

}  // namespace tessovar::network
