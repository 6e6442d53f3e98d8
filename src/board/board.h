// The board: pieces as square sets and per square, the side to move, rights, keys and history.
#pragma once

#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "board/bitboard.h"
#include "board/magic_attacks.h"
#include "board/move_list.h"
#include "board/types.h"

namespace tessovar {

// What unmakeMove needs to restore the position before a move (or a null move).
struct MoveBackup {
    bool whiteKingSideCastle = false;
    bool whiteQueenSideCastle = false;
    bool blackKingSideCastle = false;
    bool blackQueenSideCastle = false;
    bool chess960Castling = false;
    bool hasCapture = false;
    bool hasPromotion = false;
    Key key = 0;
    Piece capturedPiece = EMPTY;
    Square capturedSquare = NONE;
    int castleRights[2] = {0, 0};
    Square enPassant = NONE;
    Piece movingPiece = EMPTY;
    Square from = NONE;
    Square to = NONE;
    int fiftyMoveCounter = 0;
    int gamePhase = 0;
};

inline constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The board keeps a FEN's move counters up to this value exactly and clamps larger ones.
inline constexpr int FEN_COUNTER_MAX = INT_MAX / 2;

// What a move list came to: how many of its moves were made, and the first one that was not
// legal in the position reached (empty when every move was), a view into the list read.
struct PlayedMoves {
    int played = 0;
    std::string_view refused;
};

class Board {
  public:
    // The key history is a ring: a game may run past its length, and the repetition scan
    // looks back at most 99 plies (beyond that the fifty-move rule already draws).
    static constexpr int KEY_HISTORY_SIZE = 1024;

    Board() { setStartPosition(); }
    Board(const Board&) = default;
    Board& operator=(const Board&) = default;

    void setStartPosition() { setFen(START_FEN); }
    void setFen(std::string_view text);
    // Plays the moves from the start position.
    PlayedMoves applyMoves(std::string_view text);
    // Makes the blank-separated coordinate moves on the current position while each is legal
    // there, and stops at the first that is not: a move that is not chess would leave a
    // position that is not chess either.
    PlayedMoves playMoves(std::string_view text);
    // The legal move of the position that the coordinate text names (e7e8q for a promotion,
    // the king taking its own rook for castling in Chess960), or emptyMove. It tries the
    // candidates by making and unmaking them, and leaves the board as it found it.
    Move legalMove(std::string_view text);
    // The legal moves, in the order the generator gives them; the board is left as it was.
    std::vector<Move> legalMoves();
    static std::string moveToText(const Move& m);
    std::string boardDiagram(std::string_view prefix) const;
    Key getKey() const { return key; }

    // Making and unmaking moves.
    void makeMove(const Move& m, MoveBackup& b);
    void unmakeMove(const MoveBackup& b);
    void makeNullMove(MoveBackup& b);
    void unmakeNullMove(const MoveBackup& b);

    // Attack and legality tests.
    Bitboard occupied() const { return colorBitboards[WHITE] | colorBitboards[BLACK]; }
    Square kingSquare(Color c) const { return lowestSquare(pieceBitboards[makePiece[c][KING]]); }
    bool isAttacked(Color c, Square s) const;
    bool isPieceAttacked(Color c, PieceType t) const {
        Square s = lowestSquare(pieceBitboards[makePiece[c][t]]);
        return s != NONE && isAttacked(c, s);
    }
    bool isInCheck() const { return isPieceAttacked(sideToMove, KING); }
    bool isNotLegal() const { return isPieceAttacked(~sideToMove, KING); }
    bool canCastle(Color c, int wing) const;
    // Chess960: wing 0 is the king side, 1 the queen side (rights bit 1 << wing).
    bool canCastleChess960(Color c, int wing) const;
    bool isChess960CastlingValid(const Move& m) const;
    // False for a king taking its own rook that may not castle: made, it would put the king
    // on an occupied square.
    bool isChess960MoveSafe(const Move& m) const;
    bool isMoveValid(const Move& m) const;
    bool isDraw() const;
    // A pawn leaving its file for an empty square while an en-passant square is set: of the
    // moves the generators make, only the en-passant capture does that.
    bool isEnPassantCapture(const Move& m) const {
        return squareToPiece[m.to] == EMPTY && pieceType[squareToPiece[m.from]] == PAWN &&
               enPassant != NONE && fileOf[m.from] != fileOf[m.to];
    }
    bool isCapture(const Move& m) const {
        return squareToPiece[m.to] != EMPTY || isEnPassantCapture(m);
    }

    // Move generation: pseudo-legal moves appended to the iterator's list.
    void generatePawnCaptures(MoveIterator& it, Color side, Bitboard targets) const;
    void generatePawnMoves(MoveIterator& it, Color side, Bitboard targets) const;
    void generateKnightMoves(MoveIterator& it, Color side, Bitboard targets) const;
    void generateBishopMoves(MoveIterator& it, Color side, Bitboard targets) const;
    void generateRookMoves(MoveIterator& it, Color side, Bitboard targets) const;
    void generateQueenMoves(MoveIterator& it, Color side, Bitboard targets) const;
    void generateKingMoves(MoveIterator& it, Color side, Bitboard targets) const;
    void generateCastleMoves(MoveIterator& it, Color side) const;
    void generateChess960CastleMoves(MoveIterator& it, Color side) const;
    void generateEvasions(MoveIterator& it, Color side) const;
    void generateAllMoves(MoveIterator& it, Color side) const;

    Key key;
    Bitboard pieceBitboards[13];
    int castleRights[3];
    bool hasCastled[2];
    Square enPassant;
    Color sideToMove;
    Piece squareToPiece[64];
    Bitboard colorBitboards[3];
    int pieceCount[13];
    int colorPieceCount[3];
    int material[3];
    Key keyHistory[KEY_HISTORY_SIZE];
    int moveCounter;
    int fiftyMoveCounter;
    int gamePhase;

    // Chess960 mode is set before setFen, which reads the castling field by it and leaves it
    // as it is; castling is then the king taking its own rook. castlingRook holds, by colour
    // and wing (0 king side, 1 queen side), the rook a right names: the corner rooks in
    // standard chess. In Chess960 the squares castling needs empty and the king's path that
    // must be safe are fixed while the right lasts, so setFen works them out once.
    bool chess960 = false;
    Square castlingRook[2][2];
    Bitboard castlingEmpty[2][2];
    Bitboard castlingKingPath[2][2];

    Key& historyAt(int counter) {
        return keyHistory[static_cast<unsigned>(counter) & (KEY_HISTORY_SIZE - 1)];
    }
    Key historyAt(int counter) const {
        return keyHistory[static_cast<unsigned>(counter) & (KEY_HISTORY_SIZE - 1)];
    }

    void putPiece(Piece p, Square s) {
        Color c = pieceColor[p];
        pieceBitboards[p] |= squareBit[s];
        colorBitboards[c] |= squareBit[s];
        squareToPiece[s] = p;
        ++pieceCount[p];
        ++colorPieceCount[c];
        material[c] += pieceValue[p];
    }

    // Moves a piece between squares: the same as removing and putting it, without touching
    // the counts and material that would change and change back.
    void movePiece(Piece p, Square from, Square to) {
        const Color c = pieceColor[p];
        pieceBitboards[p] = (pieceBitboards[p] & ~squareBit[from]) | squareBit[to];
        colorBitboards[c] = (colorBitboards[c] & ~squareBit[from]) | squareBit[to];
        squareToPiece[from] = EMPTY;
        squareToPiece[to] = p;
    }

    void removePiece(Piece p, Square s) {
        Color c = pieceColor[p];
        pieceBitboards[p] &= ~squareBit[s];
        colorBitboards[c] &= ~squareBit[s];
        squareToPiece[s] = EMPTY;
        --pieceCount[p];
        --colorPieceCount[c];
        material[c] -= pieceValue[p];
    }

  private:
    void readChess960Castling(std::string_view field);
    // The inline make and unmake pass these the squares only, never the backup: a backup
    // whose address escaped could no longer be kept in registers in the callers' move loops.
    void completeChess960Castling(Square kingFrom, Square rookFrom);
    // Puts king and rook back; unmakeMove restores the rest as after any move.
    void unmakeChess960Castling(Square kingFrom, Square rookFrom);

    void generatePieceMoves(MoveIterator& it, Bitboard pieces, Bitboard targets,
                            PieceType type) const;
};

}  // namespace tessovar

#include "board/make_move.h"
