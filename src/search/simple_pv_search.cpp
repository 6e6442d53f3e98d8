// The search entry: what each search starts afresh, and the time it is handed.
#include "search/simple_pv_search.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace tessovar {

void SimplePVSearch::search(Board& board, TimeManager& time) {
    bestMove = ponderMove = emptyMove;
    memory.clear();
    std::fill(std::begin(rootNodeCounts), std::end(rootNodeCounts), 0);
    rootIterator.list->size = rootIterator.list->index = 0;
    nodes = 0;
    nodeLimit = std::numeric_limits<std::uint64_t>::max();
    time.start();
    timeManager = &time;
    iterativeDeepening(board);
}

}  // namespace tessovar
