// Making and unmaking moves and null moves, and the attack test they share with the search.
#pragma once

// Making and unmaking moves and the attack test, inline: they run at every node of every
// search and perft, and the callers' loops gain from seeing through them.

#include "board/board.h"
#include "board/zobrist.h"

namespace tessovar {

inline bool Board::isAttacked(Color c, Square s) const {
    const Color them = ~c;
    const Bitboard queens = pieceBitboards[makePiece[them][QUEEN]];
    // A slider's lookup is made only when one stands on its lines at all.
    const Bitboard diagonal = (pieceBitboards[makePiece[them][BISHOP]] | queens) & diagonalLines[s];
    const Bitboard occ = occupied();
    if (diagonal && (bishopAttacks(s, occ) & diagonal)) return true;
    const Bitboard straight = (pieceBitboards[makePiece[them][ROOK]] | queens) & straightLines[s];
    if (straight && (rookAttacks(s, occ) & straight)) return true;
    if (knightAttacks[s] & pieceBitboards[makePiece[them][KNIGHT]]) return true;
    if (pawnAttacks(c, s) & pieceBitboards[makePiece[them][PAWN]]) return true;
    return (kingAttacks[s] & pieceBitboards[makePiece[them][KING]]) != 0;
}

namespace detail {

// Squares of the castling rook by colour and wing (0 king side, 1 queen side).
constexpr Square rookHome[2][2] = {{H1, A1}, {H8, A8}};
constexpr Square rookCastled[2][2] = {{F1, D1}, {F8, D8}};

}  // namespace detail

inline void Board::makeMove(const Move& m, MoveBackup& b) {
    const Square from = m.from, to = m.to;
    const Piece piece = squareToPiece[from];
    const Piece captured = squareToPiece[to];
    const Color us = sideToMove, them = ~us;

    b.key = key;
    b.from = from;
    b.to = to;
    b.movingPiece = piece;
    b.enPassant = enPassant;
    b.castleRights[WHITE] = castleRights[WHITE];
    b.castleRights[BLACK] = castleRights[BLACK];
    b.fiftyMoveCounter = fiftyMoveCounter;
    b.gamePhase = gamePhase;
    b.whiteKingSideCastle = b.whiteQueenSideCastle = false;
    b.blackKingSideCastle = b.blackQueenSideCastle = false;
    b.chess960Castling = false;

    if (captured == EMPTY) {
        b.capturedPiece = EMPTY;
        b.capturedSquare = NONE;
        b.hasCapture = false;
        ++fiftyMoveCounter;
    } else {
        removePiece(captured, to);
        key ^= pieceSquareKeys[captured][to];
        b.hasCapture = true;
        b.capturedPiece = captured;
        b.capturedSquare = to;
        fiftyMoveCounter = 0;
    }

    if (m.promotionPiece == EMPTY) {
        // The piece only changes squares: its counts and material stay as they are.
        movePiece(piece, from, to);
        key ^= pieceSquareKeys[piece][from] ^ pieceSquareKeys[piece][to];
        b.hasPromotion = false;
    } else {
        const Piece promoted = Piece(m.promotionPiece);
        removePiece(piece, from);
        putPiece(promoted, to);
        key ^= pieceSquareKeys[piece][from] ^ pieceSquareKeys[promoted][to];
        b.hasPromotion = true;
    }

    // The rights' key goes out and the new rights' key comes in; when nothing changes the two
    // cancel, so that case is skipped.
    const int rightsBefore = castleRights[WHITE] * 4 + castleRights[BLACK];
    if (!hasCastled[us] && castleRights[us] != 0) {
        const int home = us == WHITE ? E1 : E8;
        if (piece == makePiece[us][KING]) {
            // Chess960 castling, the king taking its own rook: above, the rook came off as if
            // captured and the king went to its square. Both go on to their castled squares,
            // and the backup holds no capture. (Testing the mode first costs standard chess
            // the least.)
            if (chess960 && captured == makePiece[us][ROOK]) [[unlikely]] {
                b.chess960Castling = true;
                b.hasCapture = false;
                b.capturedPiece = EMPTY;
                b.capturedSquare = NONE;
                fiftyMoveCounter = b.fiftyMoveCounter + 1;
                completeChess960Castling(from, to);
            }
            for (int wing = 0; wing < 2; ++wing) {
                const Square kingTo = wing == 0 ? home + 2 : home - 2;
                // In Chess960 the king's two-square move is not castling.
                if (from != home || to != kingTo || chess960) continue;
                const Piece rook = makePiece[us][ROOK];
                const Square rookFrom = detail::rookHome[us][wing],
                             rookTo = detail::rookCastled[us][wing];
                movePiece(rook, rookFrom, rookTo);
                key ^= pieceSquareKeys[rook][rookFrom] ^ pieceSquareKeys[rook][rookTo];
                hasCastled[us] = true;
                if (us == WHITE)
                    (wing == 0 ? b.whiteKingSideCastle : b.whiteQueenSideCastle) = true;
                else
                    (wing == 0 ? b.blackKingSideCastle : b.blackQueenSideCastle) = true;
            }
            castleRights[us] = 0;
        } else if (piece == makePiece[us][ROOK]) {
            if (from == castlingRook[us][1]) castleRights[us] &= ~2;
            if (from == castlingRook[us][0]) castleRights[us] &= ~1;
        }
    }

    if (!hasCastled[them] && castleRights[them] != 0 && captured == makePiece[them][ROOK]) {
        if (to == castlingRook[them][1]) castleRights[them] &= ~2;
        if (to == castlingRook[them][0]) castleRights[them] &= ~1;
    }

    const int rightsAfter = castleRights[WHITE] * 4 + castleRights[BLACK];
    if (rightsAfter != rightsBefore) key ^= castleKeys[rightsBefore] ^ castleKeys[rightsAfter];

    const Square oldEnPassant = enPassant;
    if (oldEnPassant != NONE) key ^= enPassantKeys[fileOf[oldEnPassant]];
    if (piece == makePiece[us][PAWN]) {
        fiftyMoveCounter = 0;
        if (oldEnPassant != NONE && fileOf[from] != fileOf[to] && captured == EMPTY) {
            const Piece victim = makePiece[them][PAWN];
            removePiece(victim, oldEnPassant);
            key ^= pieceSquareKeys[victim][oldEnPassant];
            b.hasCapture = true;
            b.capturedPiece = victim;
            b.capturedSquare = oldEnPassant;
        }
        const bool doubleStep = us == WHITE ? rankOf[from] == 1 && rankOf[to] == 3
                                            : rankOf[from] == 6 && rankOf[to] == 4;
        if (doubleStep) {
            enPassant = to;
            key ^= enPassantKeys[fileOf[to]];
        } else {
            enPassant = NONE;
        }
    } else {
        enPassant = NONE;
    }

    sideToMove = them;
    key ^= sideKeys[us] ^ sideKeys[them];
    gamePhase = 32 - colorPieceCount[WHITE] - colorPieceCount[BLACK];
    ++moveCounter;
    historyAt(moveCounter) = key;
}

inline void Board::unmakeMove(const MoveBackup& b) {
    if (b.chess960Castling) [[unlikely]] {
        unmakeChess960Castling(b.from, b.to);
    } else if (b.hasPromotion) {
        removePiece(squareToPiece[b.to], b.to);
        putPiece(b.movingPiece, b.from);
    } else {
        movePiece(b.movingPiece, b.to, b.from);
    }
    fiftyMoveCounter = b.fiftyMoveCounter;
    gamePhase = b.gamePhase;
    if (b.hasCapture) putPiece(b.capturedPiece, b.capturedSquare);

    auto restoreRook = [this](Color c, int wing) {
        const Piece rook = makePiece[c][ROOK];
        movePiece(rook, detail::rookCastled[c][wing], detail::rookHome[c][wing]);
        hasCastled[c] = false;
    };
    if (b.whiteKingSideCastle)
        restoreRook(WHITE, 0);
    else if (b.whiteQueenSideCastle)
        restoreRook(WHITE, 1);
    else if (b.blackKingSideCastle)
        restoreRook(BLACK, 0);
    else if (b.blackQueenSideCastle)
        restoreRook(BLACK, 1);

    castleRights[WHITE] = b.castleRights[WHITE];
    castleRights[BLACK] = b.castleRights[BLACK];
    enPassant = b.enPassant;
    --moveCounter;
    sideToMove = ~sideToMove;
    key = b.key;
}

inline void Board::makeNullMove(MoveBackup& b) {
    b.key = key;
    b.whiteKingSideCastle = b.whiteQueenSideCastle = false;
    b.blackKingSideCastle = b.blackQueenSideCastle = false;
    b.castleRights[WHITE] = castleRights[WHITE];
    b.castleRights[BLACK] = castleRights[BLACK];
    b.enPassant = enPassant;
    b.fiftyMoveCounter = fiftyMoveCounter;
    b.gamePhase = gamePhase;

    ++fiftyMoveCounter;
    if (enPassant != NONE) {
        key ^= enPassantKeys[fileOf[enPassant]];
        enPassant = NONE;
    }
    const Color us = sideToMove;
    sideToMove = ~us;
    key ^= sideKeys[us] ^ sideKeys[sideToMove];
    ++moveCounter;
    historyAt(moveCounter) = key;
}

inline void Board::unmakeNullMove(const MoveBackup& b) {
    castleRights[WHITE] = b.castleRights[WHITE];
    castleRights[BLACK] = b.castleRights[BLACK];
    enPassant = b.enPassant;
    fiftyMoveCounter = b.fiftyMoveCounter;
    gamePhase = b.gamePhase;
    key = b.key;
    --moveCounter;
    sideToMove = ~sideToMove;
}

}  // namespace tessovar
