// The evaluation's driver: the terms summed per colour, tapered by phase and scaled.
#include "modern_eval/evaluation.h"

#include <algorithm>

#include "modern_eval/evaluation_pass.h"

namespace tessovar::modern {

int gamePhaseOf(const Board& board) {
    int phase = 0;
    for (int type = KNIGHT; type <= QUEEN; ++type)
        phase += phaseWeight[type] * (board.pieceCount[makePiece[WHITE][type]] +
                                      board.pieceCount[makePiece[BLACK][type]]);
    return std::min(phase, FULL_PHASE);
}

namespace {

template <bool TRACE>
int evaluateWhite(const Board& board, EvaluationPass<TRACE>& pass) {
    for (Color c : {WHITE, BLACK}) pass.materialAndPlacement(c);
    pass.add(
        board.sideToMove, [](auto& w) -> auto& { return w.tempo; });
    TraceSummary summary;
    summary.phase = gamePhaseOf(board);
    summary.scale = SCALE_NORMAL;
    if constexpr (TRACE) {
        pass.summary->phase = summary.phase;
        pass.summary->scale = summary.scale;
    }
    return finalEvaluation(pass.score[WHITE] - pass.score[BLACK], summary);
}

}  // namespace

int Evaluator::evaluate(const Board& board) {
    EvaluationPass<false> pass(board, defaultWeights);
    const int white = evaluateWhite(board, pass);
    return board.sideToMove == WHITE ? white : -white;
}

int tracedEvaluation(const Board& board, const Weights& weights, Trace& trace,
                     TraceSummary& summary) {
    trace = Trace{};
    summary = TraceSummary{};
    EvaluationPass<true> pass(board, weights, &trace, &summary);
    return evaluateWhite(board, pass);
}

}  // namespace tessovar::modern
