// The attack maps of one side, piece by piece, and the pieces' mobility.
#include "modern_eval/evaluation_pass.h"

namespace tessovar::modern {

namespace {

// What a piece attacking the squares around the enemy king adds to the king's danger.
constexpr int KING_ATTACKER_WEIGHT[6] = {0, 80, 50, 45, 10, 0};

}  // namespace

// Needs kingZone of the other colour filled in beforehand. `all` holds what this side has attacked
// so far, so a square reached again by a later piece lands in `twice`.
template <bool TRACE>
void EvaluationPass<TRACE>::attacks(Color c) {
    const Bitboard occupied = board.occupied();
    const Bitboard enemyPawnAttacks = pawnAttacksOf(~c, board.pieceBitboards[makePiece[~c][PAWN]]);
    // Squares held by the side's own knights, bishops, rooks and queens still count as mobility;
    // those its own pawns or king hold do not.
    const Bitboard mobilityArea = ~(enemyPawnAttacks | board.pieceBitboards[makePiece[c][PAWN]] |
                                    board.pieceBitboards[makePiece[c][KING]]);
    // Both capture directions are merged here, so a square attacked by two pawns does not enter
    // `twice` on that account.
    Bitboard all = pawnAttacksOf(c, board.pieceBitboards[makePiece[c][PAWN]]);
    Bitboard twice = 0;
    attackedBy[c][PAWN] = all;
    const Square king = board.kingSquare(c);
    const Bitboard kingMap = king == NONE ? 0 : kingAttacks[king];
    attackedBy[c][KING] = kingMap;
    twice |= all & kingMap;
    all |= kingMap;
    for (int type = KNIGHT; type <= QUEEN; ++type) {
        Bitboard map = 0;
        for (Bitboard pieces = board.pieceBitboards[makePiece[c][type]]; pieces;) {
            const Square s = popLowest(pieces);
            const Bitboard reach = type == KNIGHT   ? knightAttacks[s]
                                   : type == BISHOP ? bishopAttacks(s, occupied)
                                   : type == ROOK   ? rookAttacks(s, occupied)
                                                    : queenAttacks(s, occupied);
            // Must come before `all` takes in this reach, or every square of it would count as
            // attacked twice.
            twice |= all & reach;
            all |= reach;
            map |= reach;
            // A zone square is counted once for each piece reaching it: a knight on two zone
            // squares and a rook on three give 2 attackers, weight 80 + 45 = 125 and 5 zone
            // attacks.
            if (reach & kingZone[~c]) {
                ++kingAttackers[c];
                kingAttackerWeight[c] += KING_ATTACKER_WEIGHT[type];
                kingZoneAttacks[c] += popCount(reach & kingZone[~c]);
            }
            const int mobility = popCount(reach & mobilityArea);
            if (type == KNIGHT)
                add(
                    c, [mobility](auto& w) -> auto& { return w.knightMobility[mobility]; });
            else if (type == BISHOP)
                add(
                    c, [mobility](auto& w) -> auto& { return w.bishopMobility[mobility]; });
            else if (type == ROOK)
                add(
                    c, [mobility](auto& w) -> auto& { return w.rookMobility[mobility]; });
            else
                add(
                    c, [mobility](auto& w) -> auto& { return w.queenMobility[mobility]; });
        }
        attackedBy[c][type] = map;
    }
    attackedBy[c][ALL_PIECES] = all;
    attackedTwice[c] = twice;
}

// The member is defined in this source file, so both variants are instantiated here for other
// files to link against.
template class EvaluationPass<false>;
template class EvaluationPass<true>;

}  // namespace tessovar::modern
