// The steps every node search takes: legal moves made, the evaluation, the table move.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "search/extensions.h"
#include "search/move_picker.h"
#include "search/positional_judgement.h"
#include "search/simple_pv_search.h"

namespace tessovar {

// Makes a move and keeps it when it leaves the mover's king safe; takes it back otherwise. The
// table bucket of the new position starts loading at once, well before the child probes it.
inline bool SimplePVSearch::makeLegalMove(Board& board, const Move& move, MoveBackup& backup) {
    board.makeMove(move, backup);
    services.table.prefetch(board.key);
    if (board.isNotLegal()) {
        board.unmakeMove(backup);
        return false;
    }
    return true;
}

// The move loops check this invariant of the picker in debug builds.
#ifndef NDEBUG
#define TESSOVAR_CHECK_MOVE(m)                                                 \
    do {                                                                       \
        if ((m).from == NONE) {                                                \
            std::fprintf(stderr, "assertion failed: %s\n", "move.from!=NONE"); \
            std::abort();                                                      \
        }                                                                      \
    } while (false)
#else
#define TESSOVAR_CHECK_MOVE(m) ((void)0)
#endif

// The step of every node's move loop: the picker's next move that leaves the mover's king
// safe, made on the board; false once the picker has none left. The quiescence form walks
// the picker's shorter stages.
template <bool QUIESCENCE>
inline bool SimplePVSearch::makeNextLegalMove(MovePicker& picker, Board& board, Move& move,
                                              MoveBackup& backup) {
    for (;;) {
        move = QUIESCENCE ? picker.nextQuiescenceMove() : picker.nextMove();
        if (picker.done()) return false;
        TESSOVAR_CHECK_MOVE(move);
        if (makeLegalMove(board, move, backup)) return true;
    }
}

// The static evaluation the search stands on; below 1350 its positional part is weighed by the
// strength limit (strength_limit.h).
inline int SimplePVSearch::staticEvaluation(const Board& board, int alpha, int beta) const {
    const int eval = evaluator.evaluate(board, alpha, beta);
    if (!strength.weakensJudgement()) return eval;
    return judgedEvaluation(board, eval, strength.positionalWeight, strength.evaluationNoise,
                            strength.noiseSeed);
}

inline bool hasPawnOnSeventh(const Board& board) {
    return (board.pieceBitboards[WHITE_PAWN] & rankMask[6]) ||
           (board.pieceBitboards[BLACK_PAWN] & rankMask[1]);
}

inline Move hashMoveOf(const HashData& data) {
    return Move{data.from, data.to, data.promotionPiece, 0, HASH_MOVE};
}

}  // namespace tessovar
