/*
 * Walks the move tree depth first on one board, making and unmaking moves in place. Both entry
 * points clamp the depth, allocate the per-ply lists and share one recursion, so the divided
 * counts add up to the plain total.
 */
#include "tools/plain_perft.h"

#include <memory>

namespace tessovar {

namespace {

constexpr int MAX_PERFT_DEPTH = 64;

// One list per ply, allocated once per count: refilling a fresh list at every node would
// cost more than the count itself.
struct PerftLists {
    MoveIterator levels[MAX_PERFT_DEPTH];
};

// Callers keep ply + depth within MAX_PERFT_DEPTH: from ply 0 at depth 64 the last list used is
// levels[63], as depth 1 counts its moves without descending.
std::uint64_t countPaths(Board& board, int depth, PerftLists& lists, int ply) {
    if (depth <= 0) return 1;
    MoveIterator& it = lists.levels[ply];
    it.list->size = 0;
    board.generateAllMoves(it, board.sideToMove);
    std::uint64_t count = 0;
    MoveBackup backup;
    for (std::size_t i = 0; i < it.list->size; ++i) {
        const Move m = it.list->moves[i];
        board.makeMove(m, backup);
        // The test needs the move made, so rejected moves are unmade below too.
        if (!board.isNotLegal())
            count += depth == 1 ? 1 : countPaths(board, depth - 1, lists, ply + 1);
        board.unmakeMove(backup);
    }
    return count;
}

}  // namespace

std::uint64_t plainPerft(Board& board, int depth) {
    if (depth > MAX_PERFT_DEPTH) depth = MAX_PERFT_DEPTH;
    auto lists = std::make_unique<PerftLists>();
    return countPaths(board, depth, *lists, 0);
}

std::uint64_t plainPerftDivide(Board& board, int depth,
                               const std::function<void(const Move&, std::uint64_t)>& onRootMove) {
    // The single empty path has no root move, so onRootMove is not called.
    if (depth <= 0) return 1;
    if (depth > MAX_PERFT_DEPTH) depth = MAX_PERFT_DEPTH;
    auto lists = std::make_unique<PerftLists>();
    MoveIterator root;
    board.generateAllMoves(root, board.sideToMove);
    std::uint64_t total = 0;
    MoveBackup backup;
    for (std::size_t i = 0; i < root.list->size; ++i) {
        const Move m = root.list->moves[i];
        board.makeMove(m, backup);
        if (!board.isNotLegal()) {
            // The root moves have their own list, so the subtree can reuse ply 0 without
            // overwriting them.
            const std::uint64_t n = countPaths(board, depth - 1, *lists, 0);
            onRootMove(m, n);
            total += n;
        }
        board.unmakeMove(backup);
    }
    return total;
}

}  // namespace tessovar
