// The chances of a win, a draw and a loss that the modern search's score stands for.
#pragma once

namespace tessovar {

// Per mille, from the side to move's view; they add up to 1000.
struct WinDrawLoss {
    int win = 0;
    int draw = 0;
    int loss = 0;
};

// The model fitted to the modern search's own games (tools/wdl_fit.py): a score of s
// centipawns wins with the chance 1 / (1 + e^((a - s) / b)) and loses with 1 / (1 + e^((a + s)
// / b)); the rest is the draw.
WinDrawLoss winDrawLossOfScore(int centipawns);
// A mate in n moves (n < 0: being mated) is a win or a loss.
WinDrawLoss winDrawLossOfMate(int moves);

}  // namespace tessovar
