// The fitted model of the "wdl" figures.
#include "uci/win_draw_loss.h"

#include <cmath>

namespace tessovar {

namespace {

// Fitted by tools/wdl_fit.py to the outcomes of 1,693 games of the modern search against its
// earlier versions at 8 s + 0.08 s (215,109 scored moves): the score at which a win and a
// draw are as likely, and the spread of the curve. Even, the mover wins 235 of 1000.
constexpr double WIN_SCORE_CENTIPAWNS = 123.5;
constexpr double SPREAD_CENTIPAWNS = 104.6;

int perMille(double chance) {
    return static_cast<int>(std::lround(1000.0 * chance));
}

double winChance(double centipawns) {
    return 1.0 / (1.0 + std::exp((WIN_SCORE_CENTIPAWNS - centipawns) / SPREAD_CENTIPAWNS));
}

}  // namespace

WinDrawLoss winDrawLossOfScore(int centipawns) {
    const double score = static_cast<double>(centipawns);
    WinDrawLoss wdl;
    wdl.win = perMille(winChance(score));
    wdl.loss = perMille(winChance(-score));
    // Rounding must not take the draw below none.
    wdl.draw = 1000 - wdl.win - wdl.loss;
    if (wdl.draw < 0) {
        wdl.win += wdl.draw;
        wdl.draw = 0;
    }
    return wdl;
}

WinDrawLoss winDrawLossOfMate(int moves) {
    return moves > 0 ? WinDrawLoss{1000, 0, 0} : WinDrawLoss{0, 0, 1000};
}

}  // namespace tessovar
