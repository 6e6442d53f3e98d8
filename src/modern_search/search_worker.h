// A search thread's worker: its board, its evaluator, its stack, its counters, and the
// searches of the tree.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "board/board.h"
#include "modern_eval/evaluation.h"
#include "modern_search/history.h"
#include "modern_search/late_move_reductions.h"
#include "modern_search/move_code.h"
#include "modern_search/search_report.h"
#include "modern_search/search_stack.h"
#include "modern_search/time_manager.h"
#include "modern_search/transposition_table.h"
#include "network/accumulator_stack.h"

namespace tessovar::modern {

// A move of the root with what the last iterations found for it.
struct RootMove {
    Move move;
    int score = -VALUE_INFINITE;
    int previousScore = -VALUE_INFINITE;
    // The score shown for it: the last exact score, or a bound while a window fails.
    int displayScore = -VALUE_INFINITE;
    Bound displayBound = BOUND_EXACT;
    int selDepth = 0;
    // The nodes spent on this move, in every iteration so far.
    std::uint64_t nodes = 0;
    std::vector<MoveCode> pv;

    // Best first: by this iteration's score, then by the last one's.
    bool operator<(const RootMove& other) const {
        return score != other.score ? score > other.score : previousScore > other.previousScore;
    }
};

// What every thread of one search shares: the table, the signals, the clock and the limits.
struct SharedSearch {
    TranspositionTable& table;
    SearchSignals& signals;
    TimeManager& time;
    const SearchLimits& limits;
    // Set once the search must end: by "stop", a limit, or the main thread.
    std::atomic<bool> stopped{false};
    // Cleared by "ponderhit" (seen by the main thread's polling).
    std::atomic<bool> pondering{false};
    // Every thread's node counter, the main thread's first: the sums that the information
    // lines and a node limit count.
    std::span<const std::atomic<std::uint64_t>* const> nodeCounters;

    std::uint64_t totalNodes() const {
        std::uint64_t sum = 0;
        for (const std::atomic<std::uint64_t>* counter : nodeCounters)
            sum += counter->load(std::memory_order_relaxed);
        return sum;
    }
};

class SearchWorker {
  public:
    SearchWorker();

    // Resets what the worker learnt (histories and the like) for a new game.
    void clear();

    // The network evaluates from here on, or the hand-written evaluation with none. The
    // network must outlive the worker or the next call; called only while no search runs.
    void setNetwork(const network::Network* net);

    // The iterative deepening of the main thread: fills rootMoves, best first, and writes
    // the information lines to the sink.
    void iterativeDeepening(const Board& root, std::vector<RootMove>& rootMoves,
                            SharedSearch& shared, ReportSink& sink);
    // A helper's (numbered from 1): the same search of the same root on its own moves, at
    // depths of its own, silent, until the main thread stops it. Its gain is in the table.
    void helperDeepening(const Board& root, std::vector<RootMove>& rootMoves, SharedSearch& shared,
                         int helperIndex);

    std::uint64_t nodeCount() const { return nodes.load(std::memory_order_relaxed); }
    const std::atomic<std::uint64_t>& nodeCounter() const { return nodes; }
    void resetNodeCount() { nodes.store(0, std::memory_order_relaxed); }
    int completedDepth() const { return completed; }

  private:
    enum NodeType { NON_PV, PV, ROOT };

    template <NodeType NT>
    int search(int alpha, int beta, int depth, StackEntry* ss);
    template <NodeType NT>
    int quiescence(int alpha, int beta, StackEntry* ss);

    // Both deepenings: the main thread's with its sink, a helper's without.
    void deepen(const Board& root, std::vector<RootMove>& rootMoves, SharedSearch& shared,
                ReportSink* sink);

    int evaluate();
    // The network's accumulators follow the line: a push before every make, a pop after
    // every unmake. Without the network they do nothing.
    void pushMove(const Move& m) {
        if (accumulators) accumulators->push(board, m);
    }
    void pushNullMove() {
        if (accumulators) accumulators->pushNull();
    }
    void popMove() {
        if (accumulators) accumulators->pop();
    }
    bool isDrawn(const StackEntry* ss) const;
    // The node counter and the periodic look at the clock and the signals.
    void countNode();
    void poll();
    void updatePv(int ply, MoveCode move);
    // The butterfly and continuation histories of a quiet move, summed.
    int quietHistory(const StackEntry* ss, MoveCode move) const;
    // A move refuted the node. A quiet one becomes a killer and the counter-move and gains
    // history, and the quiet moves tried before it lose as much; a capture gains capture
    // history. Either way the captures tried before it lose.
    void updateStats(StackEntry* ss, MoveCode best, bool bestIsQuiet, int depth,
                     const MoveCode* quiets, int quietCount, const MoveCode* captures,
                     int captureCount);
    void updateQuietHistories(StackEntry* ss, MoveCode move, int bonus);
    void updateCaptureHistory(MoveCode move, int bonus);
    void reportIteration(ReportSink& sink, int depth, int multiPvCount) const;

    Board board;
    Evaluator evaluator;
    // Only while the network evaluates.
    std::unique_ptr<network::AccumulatorStack> accumulators;
    HistoryTables history;
    LateMoveReductions reductions;
    SharedSearch* shared = nullptr;
    // 0 on the main thread, which alone keeps the clock and reports; a helper's number.
    int helper = 0;
    std::vector<RootMove>* rootMoves = nullptr;
    std::size_t pvIndex = 0;
    int rootDepth = 0;
    int selDepth = 0;
    // Changes of the best root move since the last iteration ended.
    int bestMoveChanges = 0;
    int completed = 0;
    std::uint64_t nodeLimit = 0;
    std::atomic<std::uint64_t> nodes{0};
    std::uint64_t nextPoll = 0;
    // While a null move's verification search runs, the side it verifies for may not pass
    // again before this ply.
    int nullMoveMinPly = 0;
    Color nullMoveVerifiedSide = WHITE;

    // Entries before the root's let a node look back at its ancestors without a bound check.
    static constexpr int STACK_OFFSET = 4;
    StackEntry stack[MAX_PLY + STACK_OFFSET + 2];
    MoveCode pvTable[MAX_PLY + 1][MAX_PLY + 1];
    int pvLength[MAX_PLY + 1];
};

}  // namespace tessovar::modern
