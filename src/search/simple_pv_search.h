#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "board/board.h"
#include "eval/evaluator.h"
#include "search/move_picker.h"
#include "search/ordering_memory.h"
#include "search/process_clock.h"
#include "search/search_bounds.h"
#include "search/search_services.h"
#include "search/strength_limit.h"
#include "search/time_manager.h"

namespace tessovar {

class MultiPv;

// Iterations the per-search records hold; deeper "go depth" requests stop at this depth,
// which the ply limit makes the deepest meaningful one anyway.
inline constexpr int MAX_ITERATIONS = MAX_PLY;

class SimplePVSearch {
  public:
    struct SearchInfo {
        int eval = -MATE_SCORE;
        bool inCheck = false;
        bool firstPvMove = false;
        Move move = emptyMove;
    };

    // A line is read only up to its length; the first two entries are kept empty as well,
    // since an iteration takes its best and ponder moves from there.
    struct PvLine {
        PvLine() : length(0) { moves[0] = moves[1] = emptyMove; }
        int length;
        union {
            Move moves[MAX_PLY + 1];
        };
    };

    // One search of the position within the time manager's limits, to its "bestmove" line.
    void search(Board& board, TimeManager& time);
    std::uint64_t perft(Board& board, int depth, int ply);

    // Records shared by the node searches.
    static void updatePv(PvLine* line, const PvLine* childLine, const Move& move);
    static bool isPassedPawnPush(const Board& board, const Move& move);

    // The node searches.
    int pvSearch(Board& board, SearchInfo& info, int alpha, int beta, int depth, int ply,
                 PvLine* pv);
    int zwSearch(Board& board, SearchInfo& info, int beta, int depth, int ply, PvLine* pv,
                 bool allowNull);
    int qSearch(Board& board, SearchInfo& info, int alpha, int beta, int depth, int ply,
                PvLine* pv);
    bool extendOrReduce(int& extension, int& reduction, const Board& board, const Move& move,
                        int depth, int quietCount, bool inCheck, bool givesCheck,
                        bool firstFlag) const;

    // The root.
    struct Window {
        int alpha;
        int beta;
    };
    // The aspiration window of an iteration after the fifth, from the scores of the three
    // iterations before it (newest first): wide where the score has been moving, the full
    // window once the score leaves the range of ordinary evaluations.
    static Window aspirationWindow(int last, int beforeLast, int third);
    // The window the iteration of `depth` starts with, given the scores of the iterations
    // before it (indexed from 0 for depth 1): the full one up to depth 5, then the aspiration
    // window of the last three.
    static Window iterationWindow(int depth, const int* scores);
    int iterativeDeepening(Board& board);
    int rootSearch(Board& board, SearchInfo& info, int alpha, int beta, int depth, int ply,
                   PvLine* line);
    // One root move, already made on the board, searched as every root move is: a zero-window
    // test at its reduced depth, then the window at its full depth if it beats alpha.
    int searchRootMove(Board& board, const SearchInfo& info, const Move& move, int alpha, int beta,
                       int depth, int ply, int quietCount, PvLine* childLine);
    void sortRootMoves();
    // Below full strength: the move to play among those within the limit's loss cap of the
    // best at `depth`, the best scoring `bestScore`; see strength_limit.h.
    void chooseWeakerMove(Board& board, int depth, int bestScore);
    // Whether a search of `move` to `depth` scores it above `floor`, within the node limit.
    bool holdsAbove(Board& board, const Move& move, int depth, int floor);
    int staticEvaluation(const Board& board, int alpha, int beta) const;
    // How many moves from the start of the line can be played one after another, legally,
    // from the position.
    static int playableLength(Board& board, const PvLine& line);

    bool makeLegalMove(Board& board, const Move& move, MoveBackup& backup);
    // The stop test: the strength limit's nodes, the request for this search's ticket and the
    // time manager's deadline.
    bool stopNow() const {
        return static_cast<std::uint64_t>(nodes) >= nodeLimit ||
               timeManager->shouldStop(nodes, services.stop->requested(services.ticket));
    }
    // Output.
    static std::string scoreText(int value, int alpha, int beta);
    static std::uint64_t nodesPerSecond(NodeCount nodes, std::int64_t timeMs);
    // The three lines of an iteration's report: the depth, the principal variation (with its
    // rank among several lines when `rank` > 0) and the node count.
    static std::string depthText(int depth);
    std::string variationText(const PvLine& line, int score, Window window, int depth, int time,
                              int rank) const;
    std::string nodesText(int time, int hashfull) const;
    void reportIteration(const PvLine* line, const Move& bestMove, int time, int hashfull,
                         int depth, int alpha, int beta) const;
    void reportCurrentMove(const Move& move, int number) const;
    void reportBestMove() const;

    NodeCount nodes = 0;
    Move bestMove = emptyMove;
    Move ponderMove = emptyMove;
    MoveIterator rootIterator;
    NodeCount rootNodeCounts[MoveList::MAX_MOVES] = {};
    // The killers and the history, which order the quiet moves of every node.
    OrderingMemory memory;
    Evaluator evaluator;
    const Move noMove = emptyMove;
    SearchInfo rootInfo;
    // Set by whoever runs the search, before it starts.
    SearchServices services;
    // The limits and the clock of the search under way, handed to `search`.
    const TimeManager* timeManager = nullptr;
    // Below full strength, the agent sets this before the search; see strength_limit.h.
    StrengthLimit strength;
    // The node count at which the search stops; the strength limit's, once it applies.
    std::uint64_t nodeLimit = std::numeric_limits<std::uint64_t>::max();

    // Several principal variations (multi_pv.h). With one line the search never touches them.
    int multiPv = 1;
    std::vector<Move> excludedRootMoves;
    // The records of the lines for this search, or nullptr for a one-line search.
    MultiPv* startLines();

  private:
    int iterationScores[MAX_ITERATIONS + 1] = {};
    std::int64_t iterationTimes[MAX_ITERATIONS + 1] = {};
    // Deleted where the type is complete, so that only the files that use the lines see it.
    struct LinesDeleter {
        void operator()(MultiPv* records) const;
    };
    std::unique_ptr<MultiPv, LinesDeleter> lines;
};

// Check extension: the moves of a node in check are searched this much deeper.
inline constexpr int CHECK_EXTENSION = 1;

// Late-move reduction: from the third quiet move on, at three plies and more, a quiet move
// that gives no check and pushes no passed pawn is searched a ply shallower; from eight plies
// on, one the history has never seen cut off loses a ply more for every eight of depth.
inline constexpr int LMR_MIN_QUIET_MOVES = 3;
inline constexpr int LMR_MIN_DEPTH = 3;
inline constexpr int LMR_DEEP_DEPTH = 8;
inline constexpr int LMR_DEPTH_PER_EXTRA_PLY = 8;

// The one rule of extensions and reductions, for every node search. The board is the one
// after the move. Returns whether the move is reduced.
inline bool SimplePVSearch::extendOrReduce(int& extension, int& reduction, const Board& board,
                                           const Move& move, int depth, int quietCount,
                                           bool inCheck, bool givesCheck, bool firstFlag) const {
    extension = 0;
    reduction = 0;
    // Check extension: every move out of check is searched deeper, and none is reduced.
    if (inCheck) {
        extension = CHECK_EXTENSION;
        return false;
    }
    if (move.type != QUIET || givesCheck) return false;
    if (isPassedPawnPush(board, move)) return false;
    // Late-move reduction: late quiet moves rarely cut off, so they get less depth first.
    if (quietCount < LMR_MIN_QUIET_MOVES || depth < LMR_MIN_DEPTH) return false;
    reduction = 1;
    if (!firstFlag && depth >= LMR_DEEP_DEPTH &&
        memory.history[board.squareToPiece[move.to]][move.to] == 0)
        reduction = depth / LMR_DEPTH_PER_EXTRA_PLY + 1;
    return true;
}

}  // namespace tessovar
