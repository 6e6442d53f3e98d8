// Several principal variations: the best few root moves of each iteration, each with its line.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "search/simple_pv_search.h"

namespace tessovar {

// The most lines a search reports: no position has more legal moves, so the bound never cuts
// the list of an analysis short.
inline constexpr int MAX_PV_LINES = static_cast<int>(MoveList::MAX_MOVES);

// Leaves the given moves out of a root move list, keeping the order of the others. A search
// without them is what a later line of a several-line search stands for: the best move once
// the earlier lines' moves are set aside.
void leaveOutRootMoves(MoveList& list, const std::vector<Move>& moves);

// The best few root moves of each iteration, each with its own principal variation. Line i is
// one root search of the moves that lines 1..i-1 have not taken, inside an aspiration window
// of its own; the table, the history and the killers carry over from line to line as they do
// from one iteration to the next, so k lines cost about k one-line searches.
class MultiPv {
  public:
    // Sizes the records for a search whose root list holds `legalMoves` moves.
    void start(int requested, std::size_t legalMoves);

    // Searches every line of one iteration. Returns the first line's score and leaves its
    // principal variation and final window in `first` and `window`. A stop after the first
    // iteration abandons the iteration as the one-line search does, and the lines keep the
    // previous iteration's result; the root list is left whole either way.
    int searchIteration(SimplePVSearch& search, Board& board, int depth, PvLine& first,
                        Window& window);

    // The information lines of the last completed iteration, best line first.
    void report(const SimplePVSearch& search, int time, int hashfull, int depth) const;

  private:
    struct Line {
        PvLine pv;
        int score = -MATE_SCORE;
        Window window{-MATE_SCORE, MATE_SCORE};
    };

    // Puts the lines, and the root moves they hold at the front of the list, best first.
    void sortLines(MoveList& list, NodeCount* counts);

    std::vector<Line> lines;
    // The scores of each rank in the completed iterations, by iteration: a line's aspiration
    // window is centred on what its rank scored before, as the first line's is.
    std::vector<std::array<int, MAX_ITERATIONS + 1>> rankScores;
};

}  // namespace tessovar
