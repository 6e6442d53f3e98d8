// The search object: its state, and the operations each defined in a file of its own.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "board/board.h"
#include "board/move_list.h"
#include "eval/evaluator.h"
#include "search/ordering_memory.h"
#include "search/search_bounds.h"
#include "search/search_records.h"
#include "search/search_services.h"
#include "search/strength_limit.h"
#include "search/time_manager.h"

namespace tessovar {

class MovePicker;
class MultiPv;

// Iterations the per-search records hold; deeper "go depth" requests stop at this depth,
// which the ply limit makes the deepest meaningful one anyway.
inline constexpr int MAX_ITERATIONS = MAX_PLY;

// Iterative deepening over a principal-variation search: a full-window search on the
// principal variation, a pruned zero-window search elsewhere, a quiescence search at the
// horizon, with one transposition table. One object serves search after search; a search
// allocates nothing while it runs.
class SimplePVSearch {
  public:
    using SearchInfo = tessovar::SearchInfo;
    using PvLine = tessovar::PvLine;
    using Window = tessovar::Window;

    // One search of the position within the time manager's limits, to its "bestmove" line
    // (simple_pv_search.cpp). The board is left as it was given.
    void search(Board& board, TimeManager& time);
    // The move paths from the position through the move picker (perft.cpp).
    std::uint64_t perft(Board& board, int depth, int ply);

    // The node searches (pv_search.cpp, zero_window_search.cpp, quiescence_search.cpp).
    int pvSearch(Board& board, SearchInfo& info, int alpha, int beta, int depth, int ply,
                 PvLine* pv);
    int zwSearch(Board& board, SearchInfo& info, int beta, int depth, int ply, PvLine* pv,
                 bool allowNull);
    int qSearch(Board& board, SearchInfo& info, int alpha, int beta, int depth, int ply,
                PvLine* pv);

    // Iterative deepening (iterative_deepening.cpp). The aspiration window of an iteration
    // after the fifth, from the scores of the three iterations before it (newest first): wide
    // where the score has been moving, the full window once the score leaves the range of
    // ordinary evaluations.
    static Window aspirationWindow(int last, int beforeLast, int third);
    // The window the iteration of `depth` starts with, given the scores of the iterations
    // before it (indexed from 0 for depth 1): the full one up to depth 5, then the aspiration
    // window of the last three.
    static Window iterationWindow(int depth, const int* scores);
    int iterativeDeepening(Board& board);

    // One iteration's search of the root moves (root_search.cpp).
    int rootSearch(Board& board, SearchInfo& info, int alpha, int beta, int depth, int ply,
                   PvLine* line);
    // One root move, already made on the board, searched as every root move is: a zero-window
    // test at its reduced depth, then the window at its full depth if it beats alpha.
    int searchRootMove(Board& board, const SearchInfo& info, const Move& move, int alpha, int beta,
                       int depth, int ply, int quietCount, PvLine* childLine);
    void sortRootMoves();

    // Below full strength (weaker_move.cpp): the move to play among those within the limit's
    // loss cap of the best at `depth`, the best scoring `bestScore`; see strength_limit.h.
    void chooseWeakerMove(Board& board, int depth, int bestScore);
    // Whether a search of `move` to `depth` scores it above `floor`, within the node limit.
    bool holdsAbove(Board& board, const Move& move, int depth, int floor);
    // With the lapse of an overlooked piece (weaker_move.cpp): plays the move that the level,
    // blind to that piece, believes best, when it is not the best, and reports it with its
    // true score; false when the lapse changes nothing, and the choice is left to the above.
    bool playOverlookingAPiece(Board& board, int depth);

    // The steps every node takes (node_steps.h).
    int staticEvaluation(const Board& board, int alpha, int beta) const;
    bool makeLegalMove(Board& board, const Move& move, MoveBackup& backup);
    template <bool QUIESCENCE>
    bool makeNextLegalMove(MovePicker& picker, Board& board, Move& move, MoveBackup& backup);
    // The stop test: the strength limit's nodes, the request for this search's ticket and the
    // time manager's deadline.
    bool stopNow() const {
        return static_cast<std::uint64_t>(nodes) >= nodeLimit ||
               timeManager->shouldStop(nodes, services.stop->requested(services.ticket));
    }

    // The search's lines (search_output.cpp).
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
    // Below full strength, whoever runs the search sets this before it; see strength_limit.h.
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

}  // namespace tessovar
