// Pawn structure: doubled, isolated and unconnected pawns, passed pawns and the castling bonus.
#include "board/bitboard.h"
#include "eval/evaluator.h"

namespace tessovar {

namespace {

constexpr int DOUBLED_PAWN = -10;
constexpr int ISOLATED_PAWN = -15;
constexpr int UNCONNECTED_PAWN = -5;
constexpr int CASTLING_BONUS = 10;

// Up to this phase there is enough material on the board for a weak pawn to be attacked, so
// a weak passed pawn is worth less, and having castled still matters.
constexpr int LATE_PHASE = 25;

// By colour and rank index counted from White's side. Black's rows mirror White's except on
// Black's sixth rank (index 2), which is worth less than White's sixth (index 5).
constexpr int strongPassedBonus[2][8] = {{0, 25, 40, 50, 60, 100, 150, 0},
                                         {0, 150, 80, 60, 50, 40, 25, 0}};
constexpr int weakPassedBonus[2][8] = {{0, 25, 30, 35, 40, 50, 70, 0},
                                       {0, 70, 50, 40, 35, 30, 25, 0}};

}  // namespace

int Evaluator::evaluatePawns(const Board& board, Color side) const {
    const int phase = phaseIndex(board.gamePhase);
    const bool late = phase > LATE_PHASE;
    const Bitboard own = board.pieceBitboards[makePiece[side][PAWN]];
    const Bitboard all = own | board.pieceBitboards[makePiece[~side][PAWN]];

    int score = board.hasCastled[side] && !late ? CASTLING_BONUS : 0;

    // None of the masks below contains the pawn's own square, so testing them against all of
    // the side's pawns is the same as testing them against the others.
    for (Bitboard b = own; b;) {
        const Square s = popLowest(b);
        bool weak = false;
        if (own & fileRay[s]) score += DOUBLED_PAWN;
        if (!(own & neighbourFiles[s])) {
            score += ISOLATED_PAWN;
            weak = true;
        } else if (!(own & kingAttacks[s])) {
            score += UNCONNECTED_PAWN;
            weak = true;
        }
        if (!(all & passedPawnMask[side][s]))
            score += (weak && !late ? weakPassedBonus : strongPassedBonus)[side][rankOf[s]];
    }
    return score;
}

}  // namespace tessovar
