// The move generators: each piece kind's moves onto a set of squares, castling and evasions.
#include "board/board.h"

namespace tessovar {

namespace {

// A pawn move onto the last rank becomes four moves, queen first.
inline void addPawnMove(MoveIterator& it, Color side, Square from, Square to, bool promotes,
                        int promotionType, int plainType) {
    if (promotes) {
        it.add(from, to, makePiece[side][QUEEN], promotionType);
        it.add(from, to, makePiece[side][ROOK], promotionType);
        it.add(from, to, makePiece[side][BISHOP], promotionType);
        it.add(from, to, makePiece[side][KNIGHT], promotionType);
    } else {
        // EMPTY in the promotion slot marks a move that promotes nothing, and sameMoveAs compares
        // that slot.
        it.add(from, to, EMPTY, plainType);
    }
}

// The rank a pawn stands on before it promotes, not the one it lands on: the seventh for White,
// the second for Black.
inline Bitboard promotionRank(Color side) {
    return side == WHITE ? rankMask[6] : rankMask[1];
}

}  // namespace

void Board::generatePawnCaptures(MoveIterator& it, Color side, Bitboard targets) const {
    // The stored square lies one rank short of the landing square: for White, 35 (d5) adds 43
    // (d6). It is added whatever targets the caller passed, so an evasion can also take a checking
    // pawn en passant.
    if (enPassant != NONE) targets |= squareBit[side == WHITE ? enPassant + 8 : enPassant - 8];
    const Bitboard lastRankStart = promotionRank(side);
    for (Bitboard pawns = pieceBitboards[makePiece[side][PAWN]]; pawns;) {
        const Square s = popLowest(pawns);
        const bool promotes = (squareBit[s] & lastRankStart) != 0;
        for (Bitboard to = pawnAttacks(side, s) & targets; to;)
            addPawnMove(it, side, s, popLowest(to), promotes, CAPTURE_PROMOTION, UNSCORED);
    }
}

void Board::generatePawnMoves(MoveIterator& it, Color side, Bitboard targets) const {
    const Bitboard empty = ~occupied();
    const Bitboard lastRankStart = promotionRank(side);
    const int forward = side == WHITE ? 8 : -8;
    for (Bitboard pawns = pieceBitboards[makePiece[side][PAWN]]; pawns;) {
        const Square s = popLowest(pawns);
        const bool promotes = (squareBit[s] & lastRankStart) != 0;
        Bitboard to = targets & pawnPushes(side, s) & empty;
        // A double step needs the square in front free as well.
        const int front = s + forward;
        // The test reads empty, not targets, so a double step that blocks a check survives when
        // the square in front is no target. With e3 (20) occupied, a pawn on e2 keeps at most bit
        // 20, which the mask above has already cleared. The range test covers a pawn on its last
        // rank, where front leaves the board.
        if (front >= 0 && front < 64 && !(empty & squareBit[front])) to &= squareBit[front];
        while (to) addPawnMove(it, side, s, popLowest(to), promotes, PROMOTION, QUIET);
    }
}

void Board::generatePieceMoves(MoveIterator& it, Bitboard pieces, Bitboard targets,
                               PieceType type) const {
    const Bitboard occ = occupied();
    while (pieces) {
        const Square s = popLowest(pieces);
        Bitboard attacks;
        switch (type) {
            case KNIGHT:
                attacks = knightAttacks[s];
                break;
            case BISHOP:
                attacks = bishopAttacks(s, occ);
                break;
            case ROOK:
                attacks = rookAttacks(s, occ);
                break;
            case QUEEN:
                attacks = queenAttacks(s, occ);
                break;
            default:
                attacks = kingAttacks[s];
                break;
        }
        // The caller's targets must leave out the side's own pieces, as nothing here tests what
        // stands on a square. Captures and quiet moves alike go in as UNSCORED.
        for (Bitboard to = attacks & targets; to;) it.add(s, popLowest(to), EMPTY, UNSCORED);
    }
}

void Board::generateKnightMoves(MoveIterator& it, Color side, Bitboard targets) const {
    generatePieceMoves(it, pieceBitboards[makePiece[side][KNIGHT]], targets, KNIGHT);
}

void Board::generateBishopMoves(MoveIterator& it, Color side, Bitboard targets) const {
    generatePieceMoves(it, pieceBitboards[makePiece[side][BISHOP]], targets, BISHOP);
}

void Board::generateRookMoves(MoveIterator& it, Color side, Bitboard targets) const {
    generatePieceMoves(it, pieceBitboards[makePiece[side][ROOK]], targets, ROOK);
}

void Board::generateQueenMoves(MoveIterator& it, Color side, Bitboard targets) const {
    generatePieceMoves(it, pieceBitboards[makePiece[side][QUEEN]], targets, QUEEN);
}

void Board::generateKingMoves(MoveIterator& it, Color side, Bitboard targets) const {
    generatePieceMoves(it, pieceBitboards[makePiece[side][KING]], targets, KING);
}

void Board::generateCastleMoves(MoveIterator& it, Color side) const {
    if (chess960) {
        generateChess960CastleMoves(it, side);
        return;
    }
    // The king is taken to stand on its home square: from e1 (4) the moves end on g1 (6) and c1
    // (2). The move does not record the rook's step.
    const Square king = side == WHITE ? E1 : E8;
    if (canCastle(side, 1)) it.add(king, king + 2, EMPTY, CASTLING);
    if (canCastle(side, 2)) it.add(king, king - 2, EMPTY, CASTLING);
}

void Board::generateEvasions(MoveIterator& it, Color side) const {
    const Square k = kingSquare(side);
    // Without a king there is no check to answer, and NONE is no square to look up below.
    if (k == NONE) return;
    const Color them = ~side;
    const Bitboard occ = occupied();
    const Bitboard diagonalSliders =
        pieceBitboards[makePiece[them][BISHOP]] | pieceBitboards[makePiece[them][QUEEN]];
    const Bitboard straightSliders =
        pieceBitboards[makePiece[them][ROOK]] | pieceBitboards[makePiece[them][QUEEN]];
    const Bitboard dia = bishopAttacks(k, occ), ort = rookAttacks(k, occ);

    // Whole lines through the king up to the first piece each way: a superset of the answers
    // to a slider's check, filtered later by the legality test.
    Bitboard targets = 0;
    for (Bitboard line : {dia & diagonalRay[k], dia & antiDiagonalRay[k]})
        if (line & diagonalSliders) targets |= line;
    for (Bitboard line : {ort & fileRay[k], ort & rankRay[k]})
        if (line & straightSliders) targets |= line;
    // The pawn attacks are read backwards: a white king on e1 is checked by black pawns on d2 and
    // f2, the squares a white pawn on e1 would attack. Pawn and knight checks cannot be blocked,
    // so only the checker's own square is added.
    targets |= pawnAttacks(side, k) & pieceBitboards[makePiece[them][PAWN]];
    targets |= knightAttacks[k] & pieceBitboards[makePiece[them][KNIGHT]];

    const Bitboard enemies = colorBitboards[them];
    const Bitboard empty = ~occ;
    generatePawnCaptures(it, side, targets & enemies);
    generatePawnMoves(it, side, targets & empty);
    // A line can end on one of the side's own pieces, so those squares are taken out.
    const Bitboard reachable = targets & (enemies | empty);
    generateKnightMoves(it, side, reachable);
    generateBishopMoves(it, side, reachable);
    generateRookMoves(it, side, reachable);
    generateQueenMoves(it, side, reachable);
    // The king escapes by leaving the line, not by blocking it, so it gets every square its own
    // side does not hold, attacked ones included. Castling is left out because the rules forbid it
    // in check.
    generateKingMoves(it, side, ~colorBitboards[side]);
}

// The piece generators do not test whether a move leaves the king attacked, so the list can hold
// illegal moves.
void Board::generateAllMoves(MoveIterator& it, Color side) const {
    const Bitboard enemies = colorBitboards[~side];
    const Bitboard notOwn = ~colorBitboards[side];
    generatePawnCaptures(it, side, enemies);
    generatePawnMoves(it, side, ~occupied());
    generateKnightMoves(it, side, notOwn);
    generateBishopMoves(it, side, notOwn);
    generateRookMoves(it, side, notOwn);
    generateQueenMoves(it, side, notOwn);
    generateKingMoves(it, side, notOwn);
    generateCastleMoves(it, side);
}

}  // namespace tessovar
