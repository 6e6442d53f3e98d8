// The move-path count through the search's move picker.
#include <algorithm>
#include <string>

#include "search/move_picker.h"
#include "search/simple_pv_search.h"

namespace tessovar {

// Counts move paths through the same staged iterator the search walks, so the count checks
// the ordering code as well as the generators.
std::uint64_t SimplePVSearch::perft(Board& board, int depth, int ply) {
    if (depth <= 0) return 1;
    std::int64_t start = 0;
    if (ply == 1) start = getTimeMs();
    const bool inCheck = board.isInCheck();
    MovePicker picker(board, emptyMove, inCheck, memory, std::min(ply, MAX_PLY), evaluator);
    std::uint64_t count = 0;
    MoveBackup backup;
    for (;;) {
        const Move m = picker.nextMove();
        if (picker.done()) break;
        board.makeMove(m, backup);
        if (!board.isNotLegal()) count += perft(board, depth - 1, ply + 1);
        board.unmakeMove(backup);
    }
    if (ply == 1) {
        services.writeLine("Node count: " + std::to_string(count));
        services.writeLine("Time: " + std::to_string(getTimeMs() - start));
    }
    return count;
}

}  // namespace tessovar
