// The two piece-square tables the evaluator interpolates between.
#pragma once

#include <array>

namespace tessovar {

using PieceSquareSource = std::array<std::array<int, 64>, 13>;

// The values the evaluator interpolates between, indexed [Piece][Square]: the opening table
// holds at game phase 0, the endgame table at phase 32.
extern const PieceSquareSource openingPieceSquare;
extern const PieceSquareSource endgamePieceSquare;

}  // namespace tessovar
