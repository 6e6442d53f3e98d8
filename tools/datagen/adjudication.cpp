// The adjudication of self-play games, one rule each.
#include "tools/datagen/adjudication.h"

#include <cstdlib>

namespace tessovar::datagen {

Verdict Adjudicator::record(int ply, int whiteScore, bool mate) {
    // Win by score: one side ahead by the margin, every ply of a run.
    const bool beyond = mate || std::abs(whiteScore) >= rules.winScore;
    whiteWinning = beyond && whiteScore > 0 ? whiteWinning + 1 : 0;
    blackWinning = beyond && whiteScore < 0 ? blackWinning + 1 : 0;
    if (whiteWinning >= rules.winPlies) return Verdict::WHITE_WINS;
    if (blackWinning >= rules.winPlies) return Verdict::BLACK_WINS;
    // Draw by score: level for a run of plies once the game is long enough.
    level = !mate && std::abs(whiteScore) <= rules.drawScore ? level + 1 : 0;
    if (ply >= rules.drawFromPly && level >= rules.drawPlies) return Verdict::DRAW;
    // Draw by length.
    if (ply + 1 >= rules.maxPlies) return Verdict::DRAW_BY_LENGTH;
    return Verdict::NONE;
}

}  // namespace tessovar::datagen
