// Which piece a beginner overlooks, and which of his own pieces his narrow look takes in.
#include "search/lapses.h"

#include "board/bitboard.h"
#include "board/zobrist.h"
#include "search/strength_limit.h"

namespace tessovar {

namespace {

// The square of the set that the draw picks, each as likely.
Square drawnSquare(Bitboard squares, std::uint64_t draw) {
    for (auto skip = draw % static_cast<std::uint64_t>(popCount(squares)); skip > 0; --skip)
        squares = removeLowest(squares);
    return lowestSquare(squares);
}

// The legal moves of the position.
void collectLegalMoves(const Board& board, MoveList& legal) {
    MoveIterator pseudo;
    board.generateAllMoves(pseudo, board.sideToMove);
    Board after = board;
    for (std::size_t i = 0; i < pseudo.list->size; ++i) {
        MoveBackup backup;
        after.makeMove(pseudo.list->moves[i], backup);
        if (!after.isNotLegal()) legal.add(pseudo.list->moves[i]);
        after.unmakeMove(backup);
    }
}

// Whether the real position's legal moves, but for those taking the piece on `gone`, are all
// legal on `seen` too, where that piece is missing. Its absence may open a line of the
// opponent's to the mover's king, checking it or pinning one of its pieces; a look whose moves
// are then illegal could search none of them.
bool keepsEveryMoveLegal(Board& seen, const MoveList& legal, Square gone) {
    for (std::size_t i = 0; i < legal.size; ++i) {
        if (legal.moves[i].to == gone) continue;
        MoveBackup backup;
        seen.makeMove(legal.moves[i], backup);
        const bool stillLegal = !seen.isNotLegal();
        seen.unmakeMove(backup);
        if (!stillLegal) return false;
    }
    return true;
}

}  // namespace

Square overlookAPiece(Board& seen, std::uint64_t draw) {
    if (seen.isInCheck()) return NONE;
    const Color them = ~seen.sideToMove;
    Bitboard candidates = seen.colorBitboards[them] & ~seen.pieceBitboards[makePiece[them][KING]];
    if (seen.enPassant != NONE) candidates &= ~squareBit[seen.enPassant];
    for (int wing = 0; wing < 2; ++wing)
        if (seen.castleRights[them] & (1 << wing))
            candidates &= ~squareBit[seen.castlingRook[them][wing]];
    MoveList legal(Unfilled{});
    collectLegalMoves(seen, legal);
    Bitboard overlookable = 0;
    for (Bitboard left = candidates; left != 0;) {
        const Square s = popLowest(left);
        const Piece p = seen.squareToPiece[s];
        seen.removePiece(p, s);
        if (!seen.isNotLegal() && keepsEveryMoveLegal(seen, legal, s)) overlookable |= squareBit[s];
        seen.putPiece(p, s);
    }
    if (overlookable == 0) return NONE;
    const Square s = drawnSquare(overlookable, draw);
    const Piece p = seen.squareToPiece[s];
    seen.removePiece(p, s);
    seen.key ^= pieceSquareKeys[p][s];
    seen.gamePhase = 32 - (seen.colorPieceCount[WHITE] + seen.colorPieceCount[BLACK]);
    return s;
}

void narrowTheLook(MoveList& list, std::uint64_t draw) {
    Bitboard movers = 0;
    for (std::size_t i = 0; i < list.size; ++i) movers |= squareBit[list.moves[i].from];
    if (popCount(movers) <= NARROW_LOOK_PIECES) return;
    Bitboard looked = 0;
    for (int k = 0; k < NARROW_LOOK_PIECES; ++k) {
        draw = mixDraw(draw);
        looked |= squareBit[drawnSquare(movers & ~looked, draw)];
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size; ++i)
        if (looked & squareBit[list.moves[i].from]) list.moves[kept++] = list.moves[i];
    list.size = kept;
}

}  // namespace tessovar
