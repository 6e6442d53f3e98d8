// King safety: the danger from attacks on the king's zone and safe checks, and the pawn
// shelter and storm in front of the king.
#include <algorithm>

#include "modern_eval/evaluation_pass.h"

namespace tessovar::modern {

namespace {

// The danger units, made into a penalty that grows with their square (attacks together are
// worth far more than apart): middlegame danger^2 / DANGER_MG_DIVISOR, endgame danger /
// DANGER_EG_DIVISOR.
constexpr int DANGER_PER_ZONE_ATTACK = 70;
constexpr int DANGER_PER_WEAK_ZONE_SQUARE = 180;
constexpr int DANGER_SAFE_CHECK[6] = {0, 750, 500, 900, 700, 0};
constexpr int DANGER_WITHOUT_QUEEN = 800;
constexpr int DANGER_MG_DIVISOR = 4096;
constexpr int DANGER_EG_DIVISOR = 16;
constexpr int MAX_DANGER = 3000;

}  // namespace

template <bool TRACE>
void EvaluationPass<TRACE>::kingSafety(Color c) {
    const Square king = board.kingSquare(c);
    if (king == NONE) return;
    const Color them = ~c;

    // Shelter and storm on the king's file and its neighbours (kept off the edge).
    const Bitboard ownPawns = board.pieceBitboards[makePiece[c][PAWN]];
    const Bitboard enemyPawns = board.pieceBitboards[makePiece[them][PAWN]];
    const int centre = std::clamp(fileOfSquare(king), 1, 6);
    const Bitboard front = ranksAhead[c][rankOfSquare(king)] | rankMask[rankOfSquare(king)];
    for (int f = centre - 1; f <= centre + 1; ++f) {
        const Bitboard file = fileRay[f] | squareBit[f];
        const Bitboard ours = ownPawns & file & front, theirs = enemyPawns & file & front;
        // The nearest pawn from the king's side.
        auto nearest = [c](Bitboard pawns) {
            if (!pawns) return 0;
            return c == WHITE ? relativeRank(c, lowestSquare(pawns))
                              : relativeRank(c, 63 - std::countl_zero(pawns));
        };
        const int own = nearest(ours), enemy = nearest(theirs);
        add(
            c, [own](auto& w) -> auto& { return w.kingShelter[own]; });
        if (enemy && own && enemy == own + 1)
            add(
                c, [enemy](auto& w) -> auto& { return w.kingBlockedStorm[enemy]; });
        else if (enemy)
            add(
                c, [enemy](auto& w) -> auto& { return w.kingStorm[enemy]; });
    }

    if (kingAttackers[them] < 2 && !board.pieceBitboards[makePiece[them][QUEEN]]) return;
    if (kingAttackers[them] == 0) return;

    // Squares near the king that only the king or queen defends, or nothing.
    const Bitboard weak = attackedBy[them][ALL_PIECES] & ~attackedTwice[c] &
                          (~attackedBy[c][ALL_PIECES] | attackedBy[c][KING] | attackedBy[c][QUEEN]);
    // Where an enemy piece can give check without being taken at once.
    const Bitboard safe =
        ~board.colorBitboards[them] & (~attackedBy[c][ALL_PIECES] | (weak & attackedTwice[them]));
    const Bitboard occupied = board.occupied();
    const Bitboard rookLines = rookAttacks(king, occupied),
                   bishopLines = bishopAttacks(king, occupied);
    int danger = kingAttackers[them] * kingAttackerWeight[them] / 4 +
                 DANGER_PER_ZONE_ATTACK * kingZoneAttacks[them] +
                 DANGER_PER_WEAK_ZONE_SQUARE * popCount(kingZone[c] & weak) / 4;
    const Bitboard checks[6] = {0,
                                knightAttacks[king] & attackedBy[them][KNIGHT] & safe,
                                bishopLines & attackedBy[them][BISHOP] & safe,
                                rookLines & attackedBy[them][ROOK] & safe,
                                (rookLines | bishopLines) & attackedBy[them][QUEEN] & safe,
                                0};
    for (int type = KNIGHT; type <= QUEEN; ++type)
        if (checks[type]) danger += DANGER_SAFE_CHECK[type] / 4;
    if (!board.pieceBitboards[makePiece[them][QUEEN]]) danger -= DANGER_WITHOUT_QUEEN / 4;
    if (danger <= 0) return;
    danger = std::min(danger, MAX_DANGER);
    addNonLinear(c, Score{-danger * danger / DANGER_MG_DIVISOR, -danger / DANGER_EG_DIVISOR});
}

template class EvaluationPass<false>;
template class EvaluationPass<true>;

}  // namespace tessovar::modern
