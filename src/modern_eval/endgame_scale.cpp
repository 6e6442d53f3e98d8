// Endgame scaling: opposite-coloured bishops, no pawns to win with, insufficient material.
#include "modern_eval/endgame_scale.h"

#include <algorithm>

#include "modern_eval/score.h"

namespace tessovar::modern {

namespace {

// Material in pawn units without the pawns, for the drawish cases.
constexpr int UNITS[6] = {0, 3, 3, 5, 9, 0};

// Opposite-coloured bishops alone (with pawns), and with other pieces.
constexpr int SCALE_OPPOSITE_BISHOPS = 48;
constexpr int SCALE_OPPOSITE_BISHOPS_WITH_PIECES = 96;
// Every pawn of the strong side adds to the opposite bishops' scale.
constexpr int SCALE_OPPOSITE_BISHOPS_PER_PAWN = 6;
// Without pawns, a lead of at most a minor piece rarely wins (rook against minor, say).
constexpr int SCALE_NO_PAWNS_SMALL_LEAD = 24;
// The strong side's only pawn against a piece of the weak side.
constexpr int SCALE_ONE_PAWN_AGAINST_PIECE = 80;

int units(const Board& board, Color c) {
    int total = 0;
    for (int type = KNIGHT; type <= QUEEN; ++type)
        total += UNITS[type] * board.pieceCount[makePiece[c][type]];
    return total;
}

}  // namespace

int endgameScale(const Board& board, Color strong) {
    const Color weak = ~strong;
    const int strongPawns = board.pieceCount[makePiece[strong][PAWN]];
    const int strongUnits = units(board, strong), weakUnits = units(board, weak);

    if (strongPawns == 0) {
        // A lone minor, or two knights, cannot force mate.
        const int strongMinors = board.pieceCount[makePiece[strong][KNIGHT]] +
                                 board.pieceCount[makePiece[strong][BISHOP]];
        if (strongUnits <= 3) return 0;
        if (strongUnits == 6 && board.pieceCount[makePiece[strong][KNIGHT]] == 2 &&
            strongMinors == 2)
            return 0;
        if (strongUnits - weakUnits <= 3) return SCALE_NO_PAWNS_SMALL_LEAD;
    }

    const Bitboard whiteBishops = board.pieceBitboards[WHITE_BISHOP];
    const Bitboard blackBishops = board.pieceBitboards[BLACK_BISHOP];
    if (board.pieceCount[WHITE_BISHOP] == 1 && board.pieceCount[BLACK_BISHOP] == 1 &&
        ((whiteBishops & LIGHT_SQUARES) != 0) != ((blackBishops & LIGHT_SQUARES) != 0)) {
        const bool bishopsOnly = strongUnits == 3 && weakUnits == 3;
        const int base = bishopsOnly ? SCALE_OPPOSITE_BISHOPS : SCALE_OPPOSITE_BISHOPS_WITH_PIECES;
        return std::min(SCALE_NORMAL, base + SCALE_OPPOSITE_BISHOPS_PER_PAWN * strongPawns);
    }

    if (strongPawns == 1 && weakUnits >= 3 && strongUnits <= weakUnits)
        return SCALE_ONE_PAWN_AGAINST_PIECE;
    return SCALE_NORMAL;
}

}  // namespace tessovar::modern
