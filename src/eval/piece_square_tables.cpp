// The opening and endgame piece-square tables, as diagrams seen from White's side.
#include "eval/piece_square_tables.h"

#include "board/types.h"

namespace tessovar {

namespace {

// Each table is written as a diagram seen from White's side: its first row is rank 8 (a8..h8),
// its last row rank 1. Read with a square s as diagram[s ^ 56].
using Diagram = std::array<int, 64>;

// clang-format off
constexpr Diagram pawnOpening = {
      0,   0,   0,   0,   0,   0,   0,   0,
     50,  50,  50,  50,  50,  50,  50,  50,
     10,  10,  10,  10,  10,  10,  10,  10,
      0,   0,   0,   5,   5,   0,   0,   0,
      0,  -5, -10,  20,  20, -10,  -5,   0,
      5,  -5, -10,   0,   0, -10,  -5,   5,
      5,  10,  10, -20, -20,  10,  10,   5,
      0,   0,   0,   0,   0,   0,   0,   0,
};

constexpr Diagram pawnEndgame = {
      0,   0,   0,   0,   0,   0,   0,   0,
     50,  50,  50,  50,  50,  50,  50,  50,
     25,  25,  25,  25,  25,  25,  25,  25,
      5,   5,  10,  15,  15,  10,   5,   5,
      0,   5,   5,  10,  10,   5,   5,   0,
      1,  -1,  -1,   0,   0,  -1,  -1,   1,
      1,   1,   1,  -2,  -2,   1,   1,   1,
      0,   0,   0,   0,   0,   0,   0,   0,
};

constexpr Diagram knight = {
    -50, -40, -30, -30, -30, -30, -40, -50,
    -40, -20,   0,   0,   0,   0, -20, -40,
    -30,   0,  10,  15,  15,  10,   0, -30,
    -30,   5,  15,  20,  20,  15,   5, -30,
    -30,   0,  15,  20,  20,  15,   0, -30,
    -30,   5,  10,  15,  15,  10,   5, -30,
    -40, -20,   0,   5,   5,   0, -20, -40,
    -50, -40, -30, -30, -30, -30, -40, -50,
};

constexpr Diagram bishop = {
    -20, -10, -10, -10, -10, -10, -10, -20,
    -10,   0,   0,   0,   0,   0,   0, -10,
    -10,   0,   5,  10,  10,   5,   0, -10,
    -10,   5,   5,  10,  10,   5,   5, -10,
    -10,   0,  10,  10,  10,  10,   0, -10,
    -10,  10,  10,  10,  10,  10,  10, -10,
    -10,   5,   0,   0,   0,   0,   5, -10,
    -20, -10, -10, -10, -10, -10, -10, -20,
};

constexpr Diagram rook = {
      0,   0,   0,   5,   5,   0,   0,   0,
      5,  10,  10,  10,  10,  10,  10,   5,
     -5,   0,   0,   0,   0,   0,   0,  -5,
     -5,   0,   0,   0,   0,   0,   0,  -5,
     -5,   0,   0,   0,   0,   0,   0,  -5,
     -5,   0,   0,   0,   0,   0,   0,  -5,
     -5,   0,   0,   0,   0,   0,   0,  -5,
      0,   0,   0,   0,   0,   0,   0,   0,
};

constexpr Diagram blackRook = {
      0,   0,   0,   5,   5,   0,   0,   0,
     -5,   0,   0,   0,   0,   0,   0,  -5,
     -5,   0,   0,   0,   0,   0,   0,  -5,
     -5,   0,   0,   0,   0,   0,   0,  -5,
     -5,   0,   0,   0,   0,   0,   0,  -5,
     -5,   0,   0,   0,   0,   0,   0,  -5,
      5,  10,  10,  10,  10,  10,  10,   5,
      0,   0,   0,   0,   0,   0,   0,   0,
};

constexpr Diagram queen = {
    -20, -10, -10,  -5,  -5, -10, -10, -20,
    -10,   0,   0,   0,   0,   0,   0, -10,
    -10,   0,   5,   5,   5,   5,   0, -10,
     -5,   0,   5,   5,   5,   5,   0,  -5,
      0,   0,   5,   5,   5,   5,   0,  -5,
    -10,   5,   5,   5,   5,   5,   0, -10,
    -10,   0,   5,   0,   0,   0,   0, -10,
    -20, -10, -10,  -5,  -5, -10, -10, -20,
};

constexpr Diagram kingOpening = {
    -30, -40, -40, -50, -50, -40, -40, -30,
    -30, -40, -40, -50, -50, -40, -40, -30,
    -30, -40, -40, -50, -50, -40, -40, -30,
    -30, -40, -40, -50, -50, -40, -40, -30,
    -20, -30, -30, -40, -40, -30, -30, -20,
    -10, -20, -20, -20, -20, -20, -20, -10,
     20,  20,   0,   0,   0,   0,  20,  20,
     20,  30,  10,   0,   0,  10,  30,  20,
};

constexpr Diagram kingEndgame = {
      0,  10,  20,  30,  30,  20,  10,   0,
     10,  20,  30,  40,  40,  30,  20,  10,
     20,  30,  40,  50,  50,  40,  30,  20,
     30,  40,  50,  60,  60,  50,  40,  30,
     30,  40,  50,  60,  60,  50,  40,  30,
     20,  30,  40,  50,  50,  40,  30,  20,
     10,  20,  30,  40,  40,  30,  20,  10,
      0,  10,  20,  30,  30,  20,  10,   0,
};
// clang-format on

// Black's pieces read White's diagram upside down, so that each side's values count from its
// own back rank: a black piece on s is worth what a white piece of its kind is worth on s ^ 56,
// which is diagram[s]. The black rook is the exception: its table is its own, read like a
// white one, since its bonus on d8 and e8 sits on Black's own back rank rather than mirrored
// onto d1 and e1.
constexpr PieceSquareSource buildSource(const Diagram& pawn, const Diagram& king) {
    const Diagram* white[6] = {&pawn, &knight, &bishop, &rook, &queen, &king};
    PieceSquareSource table{};
    for (int type = PAWN; type <= KING; ++type) {
        for (int s = 0; s < 64; ++s) {
            table[makePiece[WHITE][type]][s] = (*white[type])[s ^ 56];
            table[makePiece[BLACK][type]][s] = type == ROOK ? blackRook[s ^ 56] : (*white[type])[s];
        }
    }
    return table;  // the EMPTY row stays zero
}

}  // namespace

// Constant-initialised, so that an Evaluator built during static initialisation (the search
// object is a static) never sees these tables still empty.
constinit const PieceSquareSource openingPieceSquare = buildSource(pawnOpening, kingOpening);
constinit const PieceSquareSource endgamePieceSquare = buildSource(pawnEndgame, kingEndgame);

}  // namespace tessovar
