// The per-ply accumulators of a search line, updated lazily from the last one up to date.
#include "network/accumulator_stack.h"

namespace tessovar::network {

AccumulatorStack::AccumulatorStack(const Network& network, const Kernels& chosen)
    : net(network), kernels(chosen), entries(std::make_unique<Entry[]>(MAX_PLIES + 1)) {}

void AccumulatorStack::reset(const Board& board) {
    top = 0;
    refreshAccumulator(net, kernels, board, entries[0].accumulator);
    entries[0].upToDate = true;
}

const Accumulator& AccumulatorStack::current() {
    int first = top;
    while (first > 0 && !entries[first].upToDate) --first;
    for (int ply = first + 1; ply <= top; ++ply) {
        applyChange(net, kernels, entries[ply - 1].accumulator, entries[ply].change,
                    entries[ply].accumulator);
        entries[ply].upToDate = true;
    }
    return entries[top].accumulator;
}

}  // namespace tessovar::network
