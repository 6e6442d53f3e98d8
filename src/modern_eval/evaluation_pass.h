// One evaluation of one position: the per-colour sums and, for the tuner, the trace.
#pragma once

#include "board/board.h"
#include "modern_eval/eval_masks.h"
#include "modern_eval/evaluation.h"

namespace tessovar::modern {

// The square from its owner's side: White's squares as they are, Black's mirrored by rank.
constexpr Square relativeSquare(Color c, Square s) {
    return c == WHITE ? s : s ^ 56;
}
constexpr Rank relativeRank(Color c, Square s) {
    return c == WHITE ? rankOfSquare(s) : 7 - rankOfSquare(s);
}
// The half-board table index of a square seen from its owner's side.
constexpr int halfBoardIndex(Color c, Square s) {
    const Square r = relativeSquare(c, s);
    const File f = fileOfSquare(r);
    return rankOfSquare(r) * 4 + (f < 4 ? f : 7 - f);
}

// The terms add through `add`, which names the weight once for both uses: a selector that
// picks the weight from the weights and the counter from the trace. Without TRACE the counting
// compiles away.
template <bool TRACE>
class EvaluationPass {
  public:
    EvaluationPass(const Board& position, const Weights& set, Trace* t = nullptr,
                   TraceSummary* s = nullptr)
        : board(position), weights(set), trace(t), summary(s) {}

    template <typename Select>
    void add(Color c, Select select, int n = 1) {
        score[c] += select(weights) * n;
        if constexpr (TRACE) (c == WHITE ? select(*trace).white : select(*trace).black) += n;
    }
    // A value outside the linear model (the tuner keeps it fixed).
    void addNonLinear(Color c, Score s) {
        score[c] += s;
        if constexpr (TRACE) summary->nonLinear += c == WHITE ? s : -s;
    }

    void materialAndPlacement(Color c);
    // The squares each side attacks, by piece type and in all (ALL_PIECES), and those it
    // attacks twice; mobility and king safety count along the way.
    void attacks(Color c);
    // The structure of one side's pawns, the part the pawn hash keeps; it finds the passed
    // pawns.
    void pawnStructure(Color c);
    // What a passed pawn is worth beyond its structure: its path and the kings.
    void passedPawns(Color c);
    // The bishop pair, rooks on open files, outposts.
    void pieces(Color c);
    // Attacks on enemy pieces that are worth something.
    void threats(Color c);
    // The danger to this side's king from the attacks on its zone, and its pawn shelter.
    void kingSafety(Color c);

    static constexpr int ALL_PIECES = 6;

    const Board& board;
    const Weights& weights;
    Trace* trace;
    TraceSummary* summary;
    Score score[2];
    Bitboard attackedBy[2][7] = {};
    Bitboard attackedTwice[2] = {};
    Bitboard passed[2] = {};
    // The squares around each king, and what the other side brings against them: the number
    // of pieces, their summed weights, and their attacks on the zone.
    Bitboard kingZone[2] = {};
    int kingAttackers[2] = {};
    int kingAttackerWeight[2] = {};
    int kingZoneAttacks[2] = {};
};

}  // namespace tessovar::modern
