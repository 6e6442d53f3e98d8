// The accumulators along a search's line, one entry a ply: a search pushes the move's change
// before it makes the move and pops after it unmakes it. An entry is brought up to date only
// when a position on it is evaluated, so nodes that never evaluate cost one small copy.
#pragma once

#include <memory>

#include "board/board.h"
#include "network/accumulator.h"
#include "network/features.h"
#include "network/kernels.h"
#include "network/network.h"

namespace tessovar::network {

class AccumulatorStack {
  public:
    // Plies beyond the root a line may reach; deeper pushes are a fault of the caller.
    static constexpr int MAX_PLIES = 256;

    // The stack keeps references to both: they must outlive it. Its storage is allocated here
    // once, never while searching.
    explicit AccumulatorStack(const Network& net, const Kernels& kernels = bestKernels());

    // Starts a line at this position (the root): its accumulator from scratch. Called before
    // anything else.
    void reset(const Board& board);
    // Before board.makeMove(m): records the change the move makes.
    void push(const Board& before, const Move& m) { pushChange(moveFeatures(before, m)); }
    // Before a null move: the pieces stay as they are.
    void pushNull() { pushChange(FeatureChange{}); }
    void pushChange(const FeatureChange& change) {
        Entry& next = entries[++top];
        next.change = change;
        next.upToDate = false;
    }
    // After board.unmakeMove.
    void pop() { --top; }

    // The network's score of the position at the top, which `board` must be, in centipawns
    // from the side to move's view.
    int evaluate(const Board& board) {
        return evaluateAccumulator(net, kernels, current(), board.sideToMove);
    }
    // The accumulator at the top, brought up to date.
    const Accumulator& current();
    int depth() const { return top; }

  private:
    struct Entry {
        Accumulator accumulator;
        FeatureChange change;
        bool upToDate = false;
    };

    const Network& net;
    const Kernels& kernels;
    std::unique_ptr<Entry[]> entries;
    int top = 0;
};

}  // namespace tessovar::network
