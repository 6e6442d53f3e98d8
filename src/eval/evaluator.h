// The static evaluation of a position, and the exchange value of a capture.
#pragma once

#include <algorithm>

#include "board/board.h"

namespace tessovar {

// The static evaluation: a score in centipawns from the side to move's view, computed afresh
// from the board on every call (no pawn or evaluation cache), so the object itself holds only
// the phase-interpolated piece-square table and never changes after construction.
class Evaluator {
  public:
    Evaluator();  // interpolates pieceSquareTable once

    int evaluate(const Board& board, int alpha, int beta) const;

    // The move scorer reads the very table evaluate uses; callers pass a phase already
    // brought into 0..32 (see phaseIndex).
    int pieceSquareValue(int phase, int piece, int square) const {
        return pieceSquareTable[phase][piece][square];
    }

    int staticExchange(const Board& board, const Move& move) const;
    int evaluatePawns(const Board& board, Color side) const;
    int evaluateMobility(const Board& board, Color side, int& kingAttack) const;

    int pieceSquareTable[33][13][64];
};

// What taking the king is worth to the exchange evaluation and the move ordering: more than any
// exchange of pieces, so that such a capture, possible only on malformed boards, comes first.
inline constexpr int KING_CAPTURE_VALUE = 10000;

inline constexpr int MIN_EVALUATION = -20000;
inline constexpr int MAX_EVALUATION = 20000;

// Every phase table has entries for phases 0..32 only. A board read from malformed text can
// hold more than 32 pieces, which makes gamePhase negative; such a board is evaluated as if
// it were at the opening rather than read outside the tables.
constexpr int phaseIndex(int gamePhase) {
    return std::clamp(gamePhase, 0, 32);
}

}  // namespace tessovar
