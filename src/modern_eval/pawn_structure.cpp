// Pawn structure: doubled, isolated, backward and connected pawns, and the passed pawns found.
#include "modern_eval/evaluation_pass.h"

namespace tessovar::modern {

template <bool TRACE>
void EvaluationPass<TRACE>::pawnStructure(Color c) {
    const Bitboard ours = board.pieceBitboards[makePiece[c][PAWN]];
    const Bitboard theirs = board.pieceBitboards[makePiece[~c][PAWN]];
    const Bitboard theirAttacks = pawnAttacksOf(~c, theirs);
    for (Bitboard pawns = ours; pawns;) {
        const Square s = popLowest(pawns);
        const int rank = relativeRank(c, s);
        const Bitboard ahead = fileAhead(c, s);
        const Bitboard neighbours = ours & neighbourFiles[s];
        const Bitboard supporters = ours & pawnAttacks(~c, s);
        const Bitboard phalanx = neighbours & rankMask[rankOfSquare(s)];
        const Square stop = c == WHITE ? s + 8 : s - 8;

        if (ours & ahead)
            add(
                c, [](auto& w) -> auto& { return w.doubledPawn; });
        if (!neighbours) {
            add(
                c, [](auto& w) -> auto& { return w.isolatedPawn; });
        } else if (!(neighbours & ~ranksAhead[c][rankOfSquare(s)]) &&
                   (theirAttacks & squareBit[stop])) {
            // Every neighbour is ahead of it, and the square in front is guarded by a pawn.
            add(
                c, [](auto& w) -> auto& { return w.backwardPawn; });
        }
        if (supporters || phalanx)
            add(
                c, [rank](auto& w) -> auto& { return w.connectedPawn[rank]; });
        // Passed: no enemy pawn ahead on its own or the adjacent files, and no own pawn in
        // front of it (the front pawn of a doubled pair counts alone).
        if (!(theirs & passedPawnMask[c][s]) && !(ours & ahead)) {
            passed[c] |= squareBit[s];
            add(
                c, [rank](auto& w) -> auto& { return w.passedPawn[rank]; });
        }
    }
}

template <bool TRACE>
void EvaluationPass<TRACE>::passedPawns(Color c) {
    const Bitboard occupied = board.occupied();
    const Square ownKing = board.kingSquare(c), enemyKing = board.kingSquare(~c);
    for (Bitboard pawns = passed[c]; pawns;) {
        const Square s = popLowest(pawns);
        const int rank = relativeRank(c, s);
        const Square stop = c == WHITE ? s + 8 : s - 8;
        const Bitboard path = fileAhead(c, s);
        if (!(path & occupied)) {
            add(
                c, [rank](auto& w) -> auto& { return w.passedFreePath[rank]; });
            if (!(path & attackedBy[~c][ALL_PIECES]))
                add(
                    c, [rank](auto& w) -> auto& { return w.passedSafePath[rank]; });
        }
        if (ownKing != NONE)
            add(
                c, [rank](auto& w) -> auto& { return w.passedOwnKingDistance[rank]; },
                squareDistance(ownKing, stop));
        if (enemyKing != NONE)
            add(
                c, [rank](auto& w) -> auto& { return w.passedEnemyKingDistance[rank]; },
                squareDistance(enemyKing, stop));
    }
}

template class EvaluationPass<false>;
template class EvaluationPass<true>;

}  // namespace tessovar::modern
