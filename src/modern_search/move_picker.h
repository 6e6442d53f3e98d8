// The staged move picker: the table's move first, then the captures that do not lose material
// by exchange, the killers and the counter-move, the other quiet moves by history, and last
// the losing captures; each stage generated only when the ones before did not end the node.
#pragma once

#include "board/board.h"
#include "modern_search/history.h"
#include "modern_search/move_code.h"

namespace tessovar::modern {

class MovePicker {
  public:
    // The main search's picker: every move (every evasion when in check).
    // `continuation` holds the continuation histories of the moves one and two plies back.
    MovePicker(const Board& board, MoveCode ttMove, bool inCheck, const HistoryTables& history,
               const PieceToHistory* const continuation[2], const MoveCode killers[2],
               MoveCode counterMove);
    // The quiescence search's picker: captures and queen promotions (every evasion in check).
    static MovePicker forQuiescence(const Board& board, MoveCode ttMove, bool inCheck,
                                    const HistoryTables& history);

    // The next pseudo-legal move, or false when there are no more. Each move comes once.
    bool next(Move& move);
    // The killers, the counter-move and the quiet moves not yet handed out are left out from
    // now on (the losing captures still come).
    void skipQuietMoves() { skipQuiets = true; }

    MovePicker(const MovePicker&) = delete;
    MovePicker& operator=(const MovePicker&) = delete;

  private:
    enum Stage : int {
        TABLE_MOVE,
        GENERATE_CAPTURES,
        CAPTURES,
        REFUTATIONS,
        GENERATE_QUIETS,
        QUIETS,
        BAD_CAPTURES,
        GENERATE_EVASIONS,
        EVASIONS,
        DONE
    };

    MovePicker(const Board& board, MoveCode ttMove, bool inCheck, bool quiescence,
               const HistoryTables& history);

    void generateCaptures();
    void generateQuiets();
    void generateEvasions();
    // Hands out the best-scored move left in [index, end) by a selection step.
    bool pickBest(Move& move);
    int captureScore(const Move& m) const;
    int quietScore(const Move& m) const;
    bool isRefutation(MoveCode code) const;
    void addRefutation(MoveCode code);

    const Board& board;
    const HistoryTables& history;
    // Quiescence orders no quiet moves but evasions; the null move's table stands in.
    const PieceToHistory* continuation[2] = {&history.continuation[EMPTY][0],
                                             &history.continuation[EMPTY][0]};
    MoveCode ttMove;
    // The killers and the counter-move that can be played here, in that order.
    MoveCode refutations[3] = {NO_MOVE, NO_MOVE, NO_MOVE};
    int refutationCount = 0;
    int refutationIndex = 0;
    bool quiescence;
    bool skipQuiets = false;
    Stage stage;
    Stage afterTableMove;
    MoveIterator generated{Unfilled{}};
    int scores[MoveList::MAX_MOVES];
    std::size_t index = 0;
    std::size_t end = 0;
    // The captures put off until after the quiet moves, kept at the front of the list.
    std::size_t badCount = 0;
};

}  // namespace tessovar::modern
