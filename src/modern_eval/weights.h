// The evaluation's weights as one record, so that the tuner can walk and rewrite all of them.
#pragma once

#include "modern_eval/score.h"

namespace tessovar::modern {

// The piece-square tables cover half the board: a square and its mirror across the d/e line
// share an entry, which halves what the tuner has to learn. Index: rank * 4 + file (a..d),
// from the owner's side.
inline constexpr int HALF_BOARD = 32;

// Every weight of the evaluation. The same shape with a counter per weight is the trace the
// tuner reads, so each term names its weight once and both uses follow.
template <typename T>
struct WeightSet {
    T material[6];
    T pieceSquare[6][HALF_BOARD];
    T tempo;

    // Pawn structure, by the pawn's rank from its owner's side where an array.
    T doubledPawn;
    T isolatedPawn;
    T backwardPawn;
    T connectedPawn[8];
    T passedPawn[8];
    // A passed pawn whose path to promotion is empty, and the same path also unattacked.
    T passedFreePath[8];
    T passedSafePath[8];
    // Per square of distance from the passed pawn's stopping square, by its rank.
    T passedOwnKingDistance[8];
    T passedEnemyKingDistance[8];

    // Mobility: by the number of squares a piece reaches that no enemy pawn guards and no
    // own pawn or king holds.
    T knightMobility[9];
    T bishopMobility[14];
    T rookMobility[15];
    T queenMobility[28];

    // Pieces.
    T bishopPair;
    T rookOpenFile;
    T rookHalfOpenFile;
    // A minor on a square in the enemy half, guarded by an own pawn and beyond the reach of
    // enemy pawns.
    T knightOutpost;
    T bishopOutpost;

    // Threats, by the attacked piece's type where an array.
    T threatByPawn;
    T threatByMinor[6];
    T threatByRook[6];
    T hangingPiece;

    // King shelter: per file around the king, by the relative rank of the nearest own pawn
    // ahead (0 for none), and of the nearest enemy pawn (unblocked or blocked by ours).
    T kingShelter[8];
    T kingStorm[8];
    T kingBlockedStorm[8];
};

// Calls visit(name, first element, count) for every member in declaration order: the tuner's
// view of the weights as one flat vector.
template <typename Set, typename Visit>
void visitWeights(Set& set, Visit visit) {
    visit("material", &set.material[0], 6);
    visit("pieceSquare", &set.pieceSquare[0][0], 6 * HALF_BOARD);
    visit("tempo", &set.tempo, 1);
    visit("doubledPawn", &set.doubledPawn, 1);
    visit("isolatedPawn", &set.isolatedPawn, 1);
    visit("backwardPawn", &set.backwardPawn, 1);
    visit("connectedPawn", &set.connectedPawn[0], 8);
    visit("passedPawn", &set.passedPawn[0], 8);
    visit("passedFreePath", &set.passedFreePath[0], 8);
    visit("passedSafePath", &set.passedSafePath[0], 8);
    visit("passedOwnKingDistance", &set.passedOwnKingDistance[0], 8);
    visit("passedEnemyKingDistance", &set.passedEnemyKingDistance[0], 8);
    visit("knightMobility", &set.knightMobility[0], 9);
    visit("bishopMobility", &set.bishopMobility[0], 14);
    visit("rookMobility", &set.rookMobility[0], 15);
    visit("queenMobility", &set.queenMobility[0], 28);
    visit("bishopPair", &set.bishopPair, 1);
    visit("rookOpenFile", &set.rookOpenFile, 1);
    visit("rookHalfOpenFile", &set.rookHalfOpenFile, 1);
    visit("knightOutpost", &set.knightOutpost, 1);
    visit("bishopOutpost", &set.bishopOutpost, 1);
    visit("threatByPawn", &set.threatByPawn, 1);
    visit("threatByMinor", &set.threatByMinor[0], 6);
    visit("threatByRook", &set.threatByRook[0], 6);
    visit("hangingPiece", &set.hangingPiece, 1);
    visit("kingShelter", &set.kingShelter[0], 8);
    visit("kingStorm", &set.kingStorm[0], 8);
    visit("kingBlockedStorm", &set.kingBlockedStorm[0], 8);
}

using Weights = WeightSet<Score>;

// The weights the engine plays with.
extern const Weights defaultWeights;

}  // namespace tessovar::modern
