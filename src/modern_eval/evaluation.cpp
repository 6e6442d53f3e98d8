// The evaluation's driver: the terms summed per colour, tapered by phase and scaled.
#include "modern_eval/evaluation.h"

#include <algorithm>

#include "modern_eval/endgame_scale.h"
#include "modern_eval/evaluation_pass.h"

namespace tessovar::modern {

int gamePhaseOf(const Board& board) {
    int phase = 0;
    for (int type = KNIGHT; type <= QUEEN; ++type)
        phase += phaseWeight[type] * (board.pieceCount[makePiece[WHITE][type]] +
                                      board.pieceCount[makePiece[BLACK][type]]);
    // Pawns and kings add nothing to the sum; the cap holds the phase within range when promoted
    // pieces push it higher.
    return std::min(phase, FULL_PHASE);
}

namespace {

// The pawn structure from the pawn hash when there is one, computed otherwise (always when
// tracing, so that every weight is counted).
template <bool TRACE>
void pawnTerms(const Board& board, EvaluationPass<TRACE>& pass, PawnTable* table) {
    const Bitboard white = board.pieceBitboards[WHITE_PAWN];
    const Bitboard black = board.pieceBitboards[BLACK_PAWN];
    PawnEntry* entry = table ? &table->slot(white, black) : nullptr;
    // Both pawn sets are compared in full, so a slot last filled by another structure is
    // recomputed and overwritten. Whatever pawnStructure yields must therefore depend on the pawns
    // and weights alone.
    if (entry && entry->pawns[WHITE] == white && entry->pawns[BLACK] == black) {
        // The entry keeps only White minus Black, so a hit puts the whole difference on White:
        // pawn terms of 30 and 12 come back as 18 and 0. The total is unchanged, but the two
        // scores are no longer meaningful one by one.
        pass.score[WHITE] += entry->score;
        pass.passed[WHITE] = entry->passed[WHITE];
        pass.passed[BLACK] = entry->passed[BLACK];
        return;
    }
    // Material, placement and tempo are already in the scores; taking this difference off later
    // leaves the pawn terms alone. With 40 before and 58 after, 18 is stored.
    const Score before = pass.score[WHITE] - pass.score[BLACK];
    for (Color c : {WHITE, BLACK}) pass.pawnStructure(c);
    if (entry) {
        entry->pawns[WHITE] = white;
        entry->pawns[BLACK] = black;
        entry->score = pass.score[WHITE] - pass.score[BLACK] - before;
        entry->passed[WHITE] = pass.passed[WHITE];
        entry->passed[BLACK] = pass.passed[BLACK];
    }
}

template <bool TRACE>
int evaluateWhite(const Board& board, EvaluationPass<TRACE>& pass, PawnTable* table,
                  const PlacementTable* placement) {
    auto tempo = [](auto& w) -> auto& {
        return w.tempo;
    };
    if (placement) {
        for (Bitboard pieces = board.occupied(); pieces;) {
            const Square s = popLowest(pieces);
            const Piece p = board.squareToPiece[s];
            pass.score[pieceColor[p]] += (*placement)[p][s];
        }
    } else {
        for (Color c : {WHITE, BLACK}) pass.materialAndPlacement(c);
    }
    pass.add(board.sideToMove, tempo);
    pawnTerms(board, pass, table);
    // Both zones must be ready before the first attacks call, which reads the opposing one. Each
    // later stage likewise runs only once attacks has finished for both colours.
    for (Color c : {WHITE, BLACK}) {
        const Square king = board.kingSquare(c);
        pass.kingZone[c] = king == NONE ? 0 : kingAttacks[king] | squareBit[king];
    }
    for (Color c : {WHITE, BLACK}) pass.attacks(c);
    for (Color c : {WHITE, BLACK}) pass.passedPawns(c);
    for (Color c : {WHITE, BLACK}) pass.pieces(c);
    for (Color c : {WHITE, BLACK}) pass.threats(c);
    for (Color c : {WHITE, BLACK}) pass.kingSafety(c);

    const Score total = pass.score[WHITE] - pass.score[BLACK];
    TraceSummary summary;
    summary.phase = gamePhaseOf(board);
    // The side ahead is judged by the endgame half alone, and a level score counts as White's.
    summary.scale = endgameScale(board, total.eg >= 0 ? WHITE : BLACK);
    if constexpr (TRACE) {
        pass.summary->phase = summary.phase;
        pass.summary->scale = summary.scale;
    }
    return finalEvaluation(total, summary);
}

}  // namespace

// Sums material and placement once per piece and square. The table holds for defaultWeights only,
// which is also what evaluate passes on.
Evaluator::Evaluator() {
    for (int p = WHITE_PAWN; p <= BLACK_KING; ++p) {
        const Color c = pieceColor[p];
        const int type = pieceType[p];
        for (Square s = 0; s < 64; ++s)
            placement[p][s] = defaultWeights.material[type] +
                              defaultWeights.pieceSquare[type][halfBoardIndex(c, s)];
    }
}

int Evaluator::evaluate(const Board& board) {
    EvaluationPass<false> pass(board, defaultWeights);
    const int white = evaluateWhite(board, pass, &pawns, &placement);
    return board.sideToMove == WHITE ? white : -white;
}

int tracedEvaluation(const Board& board, const Weights& weights, Trace& trace,
                     TraceSummary& summary) {
    trace = Trace{};
    summary = TraceSummary{};
    EvaluationPass<true> pass(board, weights, &trace, &summary);
    // No tables are handed over: the placement sums are built from defaultWeights, while the
    // caller's weights may differ, and reading them would bypass the count of each weight.
    return evaluateWhite(board, pass, nullptr, nullptr);
}

}  // namespace tessovar::modern
