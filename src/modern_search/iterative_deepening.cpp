// The iterative deepening over the root moves, one principal variation after another: the main
// thread's, which reports and keeps the clock, and the helpers'.
#include <algorithm>

#include "modern_search/search_worker.h"

namespace tessovar::modern {

namespace {

// Aspiration windows from this depth on: the first window is the last score +- the initial
// width, widened by half again at every failure.
constexpr int ASPIRATION_MIN_DEPTH = 4;
constexpr int ASPIRATION_INITIAL_WIDTH = 15;
// Lines for failed windows are shown only after this long, so that short searches stay quiet.
constexpr std::int64_t BOUND_LINES_AFTER_MS = 3000;

// The soft limit's scale. Instability: a best move that keeps changing earns more time, a
// settled one less (the count of changes decays by half every iteration).
constexpr double STABLE_SCALE = 0.75;
constexpr double SCALE_PER_CHANGE = 0.5;
// A falling score earns more time, up to the maximum; a rising one a little less.
constexpr double SCORE_FALL_PER_UNIT = 1.0 / 200.0;
constexpr double MIN_SCORE_SCALE = 0.85;
constexpr double MAX_SCORE_SCALE = 1.5;
// A best move that took most of the nodes dominates: less time.
constexpr double EFFORT_BASE = 1.8;
constexpr double EFFORT_WEIGHT = 1.1;
constexpr double MIN_EFFORT_SCALE = 0.6;
// With one legal move there is nothing to decide.
constexpr double ONLY_MOVE_SCALE = 0.05;

// How much of the soft limit to use before a new iteration, from how settled the search is.
double softLimitScale(double instability, int scoreFall, double bestMoveEffort,
                      std::size_t moveCount) {
    if (moveCount == 1) return ONLY_MOVE_SCALE;
    const double stability = STABLE_SCALE + SCALE_PER_CHANGE * instability;
    const double trend =
        std::clamp(1.0 + scoreFall * SCORE_FALL_PER_UNIT, MIN_SCORE_SCALE, MAX_SCORE_SCALE);
    const double effort =
        std::clamp(EFFORT_BASE - EFFORT_WEIGHT * bestMoveEffort, MIN_EFFORT_SCALE, 1.0);
    return stability * trend * effort;
}

// Helpers skip iterations in blocks, so that at any moment they spread over the depths around
// the main thread's instead of all repeating its own: helper i searches SKIP_SIZE[i] depths,
// skips as many, and so on, shifted by SKIP_PHASE[i]. The pattern repeats every 20 helpers.
constexpr int SKIP_PATTERN_LENGTH = 20;
constexpr int SKIP_SIZE[SKIP_PATTERN_LENGTH] = {1, 1, 2, 2, 2, 2, 3, 3, 3, 3,
                                                3, 3, 4, 4, 4, 4, 4, 4, 4, 4};
constexpr int SKIP_PHASE[SKIP_PATTERN_LENGTH] = {0, 1, 0, 1, 2, 3, 0, 1, 2, 3,
                                                 4, 5, 0, 1, 2, 3, 4, 5, 6, 7};

bool helperSkips(int helper, int depth) {
    const int i = (helper - 1) % SKIP_PATTERN_LENGTH;
    return (depth + SKIP_PHASE[i]) / SKIP_SIZE[i] % 2 != 0;
}

}  // namespace

void SearchWorker::iterativeDeepening(const Board& root, std::vector<RootMove>& moves,
                                      SharedSearch& sharedSearch, ReportSink& sink) {
    helper = 0;
    deepen(root, moves, sharedSearch, &sink);
}

void SearchWorker::helperDeepening(const Board& root, std::vector<RootMove>& moves,
                                   SharedSearch& sharedSearch, int helperIndex) {
    helper = helperIndex;
    deepen(root, moves, sharedSearch, nullptr);
}

void SearchWorker::deepen(const Board& root, std::vector<RootMove>& moves,
                          SharedSearch& sharedSearch, ReportSink* sink) {
    board = root;
    if (accumulators) accumulators->reset(board);
    shared = &sharedSearch;
    rootMoves = &moves;
    nodes.store(0, std::memory_order_relaxed);
    nextPoll = 0;
    completed = 0;
    nullMoveMinPly = 0;
    const SearchLimits& limits = shared->limits;
    nodeLimit = limits.nodes;

    for (int i = 0; i < MAX_PLY + STACK_OFFSET + 2; ++i) {
        stack[i] = StackEntry{};
        stack[i].ply = i - STACK_OFFSET;
        stack[i].continuation = &history.continuation[EMPTY][0];
    }
    StackEntry* ss = stack + STACK_OFFSET;
    ss->pliesFromNull = board.fiftyMoveCounter;

    const int maxDepth = limits.depth > 0 ? std::min(limits.depth, MAX_PLY - 1) : MAX_PLY - 1;
    // The helpers serve the main thread's lines through the table; the first is worth most.
    const std::size_t multiPv =
        sink ? std::clamp<std::size_t>(static_cast<std::size_t>(std::max(limits.multiPV, 1)), 1,
                                       moves.size())
             : 1;

    double instability = 0;
    int lastScore = VALUE_NONE;
    bestMoveChanges = 0;
    for (rootDepth = 1; rootDepth <= maxDepth; ++rootDepth) {
        if (helper > 0 && helperSkips(helper, rootDepth)) continue;
        for (RootMove& rm : moves) rm.previousScore = rm.score;

        for (pvIndex = 0; pvIndex < multiPv; ++pvIndex) {
            selDepth = 0;
            // Aspiration windows (with the extensions, +75 Elo at 8+0.08): a narrow window around
            // the last score, widened on the side that fails.
            int delta = ASPIRATION_INITIAL_WIDTH;
            int alpha = -VALUE_INFINITE, beta = VALUE_INFINITE;
            const int previous = moves[pvIndex].previousScore;
            if (rootDepth >= ASPIRATION_MIN_DEPTH && !isMateScore(previous)) {
                alpha = std::max(previous - delta, -VALUE_INFINITE);
                beta = std::min(previous + delta, VALUE_INFINITE);
            }
            while (true) {
                const int score = search<ROOT>(alpha, beta, rootDepth, ss);
                // Best first among the moves of this line; the lines above keep their places.
                std::stable_sort(moves.begin() + static_cast<std::ptrdiff_t>(pvIndex), moves.end());
                if (shared->stopped.load(std::memory_order_relaxed)) break;
                if (score > alpha && score < beta) break;
                if (sink && shared->time.elapsed() > BOUND_LINES_AFTER_MS)
                    reportIteration(*sink, rootDepth, static_cast<int>(pvIndex) + 1);
                if (score <= alpha) {
                    beta = (alpha + beta) / 2;
                    alpha = std::max(score - delta, -VALUE_INFINITE);
                } else {
                    beta = std::min(score + delta, VALUE_INFINITE);
                }
                delta += delta / 2;
            }
            if (shared->stopped.load(std::memory_order_relaxed)) break;
        }
        if (shared->stopped.load(std::memory_order_relaxed)) break;
        std::stable_sort(moves.begin(), moves.begin() + static_cast<std::ptrdiff_t>(multiPv));
        completed = rootDepth;
        // A helper goes deeper until it is stopped: the main thread alone decides when to end.
        if (!sink) continue;
        reportIteration(*sink, rootDepth, static_cast<int>(multiPv));

        // A mate within the asked number of moves ends "go mate".
        if (limits.mate > 0 && moves[0].score >= mateIn(2 * limits.mate - 1)) break;
        // Time management (with the histories and IIR, +65 Elo at 8+0.08): the soft limit, scaled
        // by how settled the search is.
        instability = instability / 2 + bestMoveChanges;
        bestMoveChanges = 0;
        const int score = moves[0].score;
        const int fall = lastScore == VALUE_NONE || isMateScore(score) || isMateScore(lastScore)
                             ? 0
                             : lastScore - score;
        lastScore = score;
        const double effort = static_cast<double>(moves[0].nodes) /
                              static_cast<double>(std::max<std::uint64_t>(nodeCount(), 1));
        if (!shared->pondering.load(std::memory_order_relaxed) &&
            shared->time.softLimitReached(softLimitScale(instability, fall, effort, moves.size())))
            break;
    }
}

}  // namespace tessovar::modern
