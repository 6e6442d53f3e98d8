// The staged move picker of a search node: its stages, lists and ordering scores.
#pragma once

#include <cstddef>

#include "board/board.h"
#include "board/move_list.h"
#include "eval/evaluator.h"
#include "search/ordering_memory.h"

namespace tessovar {

enum Stage : int {
    STAGE_START = 0,
    STAGE_EVASIONS = 1,
    STAGE_PICK_EVASIONS = 2,
    STAGE_CAPTURES = 4,
    STAGE_PICK_CAPTURES = 5,
    STAGE_KILLER1 = 6,
    STAGE_KILLER2 = 7,
    STAGE_QUIETS = 8,
    STAGE_PICK_QUIETS = 9,
    STAGE_END = 10
};

// The bonus a scoring pass adds to a move by its type.
inline constexpr int moveTypeBonus[10] = {0, 8000, 6000, 9500, 9000, 4500, 4000, 100, -900, 5000};

// Hands out the pseudo-legal moves of one position one at a time: the hash move, the captures
// that win or break even, the two killers of the ply, the quiet moves, and the losing captures
// last; in check, the hash move and then every evasion. Each batch is generated only when the
// one before is spent, so a cut-off early in the list saves generating and scoring the rest.
// The legality of a move is the caller's to test, once it has made the move.
class MovePicker {
  public:
    // The memory gives the killers of `ply` and the history; the evaluator the piece-square
    // values and exchange values the captures and quiet moves are scored by.
    MovePicker(const Board& board, const Move& hashMove, bool inCheck, const OrderingMemory& memory,
               int ply, const Evaluator& evaluator)
        : board(board),
          hashMove(hashMove),
          inCheck(inCheck),
          memory(memory),
          killers(memory.killers[ply]),
          evaluator(evaluator) {}
    MovePicker(const MovePicker&) = delete;
    MovePicker& operator=(const MovePicker&) = delete;

    // The next move, or the empty move once done() holds.
    Move nextMove();
    // The quiescence form of the walk: the hash move, then the evasions or every capture best
    // first (losing ones last, not held back), and nothing else. It never reads the killers.
    Move nextQuiescenceMove();
    bool done() const { return stage == STAGE_END; }

    // The moves generated so far.
    const MoveList& generated() const { return *it.list; }

    // Hands out the move of the highest score from the list's index on (the first of equal
    // ones), swapping it, and its score beside it, to the index, which moves on by one.
    static Move& selectBest(MoveList& list, int* scores);

  private:
    template <bool QUIESCENCE>
    Move walkStages();
    void scoreMoves();
    void scoreMove(Move& move, int phase) const;

    const Board& board;
    const Move hashMove;
    const bool inCheck;
    const OrderingMemory& memory;
    const Move* const killers;
    const Evaluator& evaluator;
    int stage = STAGE_START;
    MoveIterator it{Unfilled{}};
    // The ordering scores again, side by side with the moves, so that picking the best scans
    // one packed array instead of every fifth word of the moves.
    int scores[MoveList::MAX_MOVES];
};

}  // namespace tessovar
