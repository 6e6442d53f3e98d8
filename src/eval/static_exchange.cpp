// The exchange value of a capture: both sides take back with their least valuable piece.
#include <algorithm>

#include "board/bitboard.h"
#include "board/magic_attacks.h"
#include "eval/evaluator.h"

namespace tessovar {

namespace {

// Every piece but the one captured joins the exchange at most once, so a board holding a
// piece on every square needs 63 recaptures and one speculative entry beyond them; boards from
// malformed input can hold far more than the 32 pieces of a real game.
constexpr int GAIN_LIST_SIZE = 66;

}  // namespace

// Both sides take back with their least valuable piece and either may stop when going on
// would cost it. Pins, checks and promotions are ignored, and a king recaptures like any
// piece: the value only has to order and classify captures, not to be exact.
int Evaluator::staticExchange(const Board& board, const Move& move) const {
    const Square to = move.to;
    const Piece captured = board.squareToPiece[to];
    if (captured == EMPTY) return 0;
    if (pieceType[captured] == KING) return KING_CAPTURE_VALUE;

    Piece attacker = board.squareToPiece[move.from];
    // Nothing moves, so nothing is won; a board and move from malformed input can say so.
    if (attacker == EMPTY) return 0;

    const Bitboard* pieces = board.pieceBitboards;
    const Bitboard bishopsAndQueens =
        pieces[WHITE_BISHOP] | pieces[BLACK_BISHOP] | pieces[WHITE_QUEEN] | pieces[BLACK_QUEEN];
    const Bitboard rooksAndQueens =
        pieces[WHITE_ROOK] | pieces[BLACK_ROOK] | pieces[WHITE_QUEEN] | pieces[BLACK_QUEEN];
    const Bitboard sliders = bishopsAndQueens | rooksAndQueens;
    Bitboard occupied = board.colorBitboards[WHITE] | board.colorBitboards[BLACK];

    Bitboard attackers = (knightAttacks[to] & (pieces[WHITE_KNIGHT] | pieces[BLACK_KNIGHT])) |
                         (kingAttacks[to] & (pieces[WHITE_KING] | pieces[BLACK_KING])) |
                         (bishopAttacks(to, occupied) & bishopsAndQueens) |
                         (rookAttacks(to, occupied) & rooksAndQueens) |
                         (pawnAttacks(BLACK, to) & pieces[WHITE_PAWN]) |
                         (pawnAttacks(WHITE, to) & pieces[BLACK_PAWN]);

    // The mover counts as seen from the start, so that it cannot rejoin through an x-ray even
    // when a malformed move starts from a square that does not bear on the target.
    Bitboard seen = squareBit[move.from];
    Square attackerSquare = move.from;
    Color side = ~pieceColor[attacker];

    int gain[GAIN_LIST_SIZE];
    gain[0] = pieceValue[captured];
    int depth = 0;
    for (;;) {
        seen |= attackers;
        gain[depth + 1] = pieceValue[attacker] - gain[depth];
        attackers &= ~squareBit[attackerSquare];
        occupied &= ~squareBit[attackerSquare];

        // A piece that leaves may uncover a slider behind it. The line is not matched to the
        // slider's kind: a rook behind on a diagonal joins as well.
        const Bitboard unseenSliders = sliders & ~seen;
        if (unseenSliders)
            attackers |= (bishopAttacks(to, occupied) | rookAttacks(to, occupied)) & unseenSliders;

        Bitboard candidates = 0;
        for (int type = PAWN; type <= KING; ++type) {
            candidates = attackers & pieces[makePiece[side][type]];
            if (candidates) {
                attacker = makePiece[side][type];
                break;
            }
        }
        if (!candidates) break;

        ++depth;
        attackerSquare = lowestSquare(candidates);
        side = ~side;
    }

    // The last entry is what the side that did not take back could have won next; it takes no
    // part in the back-up.
    for (int i = depth; i > 0; --i) gain[i - 1] = std::min(gain[i - 1], -gain[i]);
    return gain[0];
}

}  // namespace tessovar
