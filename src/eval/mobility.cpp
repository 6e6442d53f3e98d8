// Piece activity and king safety: mobility, closeness to the enemy king and pressure on its zone.
#include "board/bitboard.h"
#include "board/magic_attacks.h"
#include "eval/evaluator.h"

namespace tessovar {

namespace {

// Weights by game phase. The phase grows as pieces leave the board, so mobility counts for
// less and closeness to the enemy king and pressure on its zone for more toward the endgame.
// Each table lists phases 0..16 on its first line and 17..32 on its second.
// clang-format off
constexpr int knightMobilityWeight[33] = {
     6,  6,  6,  6,  6,  6,  6,  6,  6,  6,  6,  5,  5,  5,  5,  5,  5,
     4,  4,  4,  4,  3,  3,  3,  3,  3,  3,  2,  2,  2,  1,  1,  1};
constexpr int bishopMobilityWeight[33] = {
     4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  3,  3,  3,  3,
     3,  3,  3,  3,  3,  3,  3,  3,  3,  2,  2,  2,  2,  1,  1,  1};
constexpr int bishopClosenessWeight[33] = {
     1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  2,  2,  2,  2,  2,  2,
     2,  2,  2,  2,  2,  2,  2,  2,  2,  3,  3,  3,  3,  3,  3,  3};
constexpr int rookMobilityWeight[33] = {
     2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,
     2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  1,  1,  1,  1,  1};
constexpr int rookClosenessWeight[33] = {
     2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,
     3,  3,  3,  3,  3,  3,  3,  3,  4,  4,  4,  4,  4,  4,  4,  4};
constexpr int queenClosenessWeight[33] = {
     3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  4,
     4,  4,  4,  4,  4,  4,  4,  4,  4,  5,  5,  5,  5,  5,  5,  5};
constexpr int kingZoneWeight[33] = {
     2,  2,  2,  2,  3,  3,  3,  3,  3,  3,  3,  3,  4,  4,  4,  4,  4,
     4,  5,  5,  5,  5,  6,  6,  6,  6,  6,  7,  7,  7,  7,  7,  7};
constexpr int queenKingZoneWeight[33] = {
     4,  4,  4,  4,  5,  5,  5,  5,  5,  6,  6,  6,  6,  6,  7,  7,  7,
     8,  8,  8,  9,  9, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10};
// clang-format on

// The mobility a piece of each kind is expected to have; fewer squares count against it.
constexpr int KNIGHT_BASE_MOBILITY = 4;
constexpr int BISHOP_BASE_MOBILITY = 6;
constexpr int ROOK_BASE_MOBILITY = 7;
constexpr int QUEEN_BASE_MOBILITY = 10;

// Stands in for the enemy king's proximity row when a board from malformed input has no such
// king: nothing is then close to it.
constexpr int noKingProximity[64] = {};

// The body is compiled twice, with the processor's population-count instruction and without
// it; the evaluator takes the first where the processor has the instruction, so the build stays
// portable to every x86 processor while current ones count bits in one instruction.
[[gnu::always_inline]] inline int mobilityOf(const Board& board, Color side, int& kingAttack) {
    kingAttack = 0;
    const int phase = phaseIndex(board.gamePhase);
    const Bitboard occupied = board.colorBitboards[WHITE] | board.colorBitboards[BLACK];
    const Bitboard empty = ~occupied;

    // Closeness is read from the king's row: proximity is symmetric, and the row of a missing
    // king can be replaced by zeros without a test inside the loops.
    const Square king = lowestSquare(board.pieceBitboards[makePiece[~side][KING]]);
    const Bitboard zone = king != NONE ? kingAttacks[king] : 0;
    const int* closeness = king != NONE ? proximity[king] : noKingProximity;

    int mobility = 0;
    Bitboard knightTargets = 0;
    Bitboard bishopTargets = 0;
    Bitboard rookTargets = 0;
    Bitboard queenTargets = 0;

    // Knights count only the squares they can move to; sliders count every square they bear
    // on, defended pieces and blocked friends included.
    for (Bitboard b = board.pieceBitboards[makePiece[side][KNIGHT]]; b;) {
        const Bitboard targets = knightAttacks[popLowest(b)];
        mobility +=
            (popCount(targets & empty) - KNIGHT_BASE_MOBILITY) * knightMobilityWeight[phase];
        knightTargets |= targets;
    }
    for (Bitboard b = board.pieceBitboards[makePiece[side][BISHOP]]; b;) {
        const Square s = popLowest(b);
        const Bitboard targets = bishopAttacks(s, occupied);
        mobility += (popCount(targets) - BISHOP_BASE_MOBILITY) * bishopMobilityWeight[phase];
        kingAttack += bishopClosenessWeight[phase] * closeness[s];
        bishopTargets |= targets;
    }
    for (Bitboard b = board.pieceBitboards[makePiece[side][ROOK]]; b;) {
        const Square s = popLowest(b);
        const Bitboard targets = rookAttacks(s, occupied);
        mobility += (popCount(targets) - ROOK_BASE_MOBILITY) * rookMobilityWeight[phase];
        kingAttack += rookClosenessWeight[phase] * closeness[s];
        rookTargets |= targets;
    }
    for (Bitboard b = board.pieceBitboards[makePiece[side][QUEEN]]; b;) {
        const Square s = popLowest(b);
        const Bitboard targets = queenAttacks(s, occupied);
        mobility += popCount(targets) - QUEEN_BASE_MOBILITY;
        kingAttack += queenClosenessWeight[phase] * closeness[s];
        queenTargets |= targets;
    }

    // Zone squares are counted over the union of a kind's attacks, so two pieces of one kind
    // on the same square count once; for knights only touching the zone at all counts.
    if (knightTargets & zone) kingAttack += kingZoneWeight[phase];
    kingAttack += kingZoneWeight[phase] * popCount(bishopTargets & zone);
    kingAttack += kingZoneWeight[phase] * popCount(rookTargets & zone);
    kingAttack += queenKingZoneWeight[phase] * popCount(queenTargets & zone);

    return mobility;
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
[[gnu::target("popcnt")]] int mobilityWithPopcount(const Board& board, Color side,
                                                   int& kingAttack) {
    return mobilityOf(board, side, kingAttack);
}

// Read during the program's static initialisation, when the processor description may not
// be filled in yet: it is asked for first.
const bool processorHasPopcount = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("popcnt") != 0;
}();
#else
int mobilityWithPopcount(const Board& board, Color side, int& kingAttack) {
    return mobilityOf(board, side, kingAttack);
}

constexpr bool processorHasPopcount = false;
#endif

int portableMobility(const Board& board, Color side, int& kingAttack) {
    return mobilityOf(board, side, kingAttack);
}

}  // namespace

int Evaluator::evaluateMobility(const Board& board, Color side, int& kingAttack) const {
    return processorHasPopcount ? mobilityWithPopcount(board, side, kingAttack)
                                : portableMobility(board, side, kingAttack);
}

}  // namespace tessovar
