// Piece terms: the bishop pair, rooks on open and half-open files, minor pieces on outposts.
#include "modern_eval/evaluation_pass.h"

namespace tessovar::modern {

namespace {

// The ranks of the enemy half where a minor piece can stand as an outpost, by colour.
constexpr Bitboard OUTPOST_RANKS[2] = {rankMask[3] | rankMask[4] | rankMask[5],
                                       rankMask[2] | rankMask[3] | rankMask[4]};

}  // namespace

template <bool TRACE>
void EvaluationPass<TRACE>::pieces(Color c) {
    if (board.pieceCount[makePiece[c][BISHOP]] >= 2)
        add(
            c, [](auto& w) -> auto& { return w.bishopPair; });

    const Bitboard ownPawns = board.pieceBitboards[makePiece[c][PAWN]];
    const Bitboard enemyPawns = board.pieceBitboards[makePiece[~c][PAWN]];
    for (Bitboard rooks = board.pieceBitboards[makePiece[c][ROOK]]; rooks;) {
        const Bitboard file = fileRay[popLowest(rooks)];
        if (file & ownPawns) continue;
        if (file & enemyPawns)
            add(
                c, [](auto& w) -> auto& { return w.rookHalfOpenFile; });
        else
            add(
                c, [](auto& w) -> auto& { return w.rookOpenFile; });
    }

    const Bitboard guarded = attackedBy[c][PAWN] & OUTPOST_RANKS[c];
    for (int type : {KNIGHT, BISHOP})
        for (Bitboard minors = board.pieceBitboards[makePiece[c][type]] & guarded; minors;) {
            const Square s = popLowest(minors);
            if (enemyPawns & pawnAttackSpan(c, s)) continue;
            if (type == KNIGHT)
                add(
                    c, [](auto& w) -> auto& { return w.knightOutpost; });
            else
                add(
                    c, [](auto& w) -> auto& { return w.bishopOutpost; });
        }
}

template class EvaluationPass<false>;
template class EvaluationPass<true>;

}  // namespace tessovar::modern
