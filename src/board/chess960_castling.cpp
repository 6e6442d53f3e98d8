// Castling in Chess960: reading the rights from X-FEN or Shredder-FEN, generating, validating,
// making and unmaking the king-takes-own-rook move. Standard chess never comes here.
#include <cctype>

#include "board/board.h"
#include "board/zobrist.h"

namespace tessovar {

namespace {

constexpr int KING_SIDE = 0;
constexpr int QUEEN_SIDE = 1;

// Where king and rook end up, by wing, as files: the same squares as in standard chess.
constexpr File castledKingFile[2] = {6, 2};
constexpr File castledRookFile[2] = {5, 3};

constexpr int rightOf(int wing) {
    return 1 << wing;
}

constexpr Square backRankBase(Color c) {
    return c == WHITE ? A1 : A8;
}

// Both squares and every square between them on one rank.
Bitboard rankSpan(Square a, Square b) {
    const Square low = a < b ? a : b, high = a < b ? b : a;
    Bitboard span = 0;
    for (Square s = low; s <= high; ++s) span |= squareBit[s];
    return span;
}

// The rook on the back rank furthest from the king on the given wing, or NONE.
Square outermostRook(const Board& board, Color c, Square king, int wing) {
    const Square base = backRankBase(c);
    const Piece rook = makePiece[c][ROOK];
    Square found = NONE;
    for (File f = 0; f < 8; ++f) {
        const Square s = base + f;
        const bool onWing = wing == KING_SIDE ? s > king : s < king;
        if (!onWing || board.squareToPiece[s] != rook) continue;
        if (found == NONE || wing == KING_SIDE) found = s;
    }
    return found;
}

}  // namespace

// "KQkq" name the outermost rook on a wing, file letters name the rook on that file, in
// either case; both forms may mix. A letter whose rook or king is not on its back rank gives
// no right: the engine would otherwise castle with a piece that is not there.
void Board::readChess960Castling(std::string_view field) {
    castleRights[WHITE] = castleRights[BLACK] = 0;
    for (Color c : {WHITE, BLACK})
        for (int wing : {KING_SIDE, QUEEN_SIDE}) {
            castlingRook[c][wing] = NONE;
            castlingEmpty[c][wing] = castlingKingPath[c][wing] = 0;
        }
    for (char letter : field) {
        if (!std::isalpha(static_cast<unsigned char>(letter))) continue;
        const Color c = std::isupper(static_cast<unsigned char>(letter)) ? WHITE : BLACK;
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
        const Square base = backRankBase(c);
        const Square king = kingSquare(c);
        if (king == NONE || rankOf[king] != rankOf[base]) continue;
        Square rook = NONE;
        if (upper == 'K')
            rook = outermostRook(*this, c, king, KING_SIDE);
        else if (upper == 'Q')
            rook = outermostRook(*this, c, king, QUEEN_SIDE);
        else if (upper >= 'A' && upper <= 'H')
            rook = base + (upper - 'A');
        if (rook == NONE || squareToPiece[rook] != makePiece[c][ROOK]) continue;

        const int wing = rook > king ? KING_SIDE : QUEEN_SIDE;
        const Square kingTo = base + castledKingFile[wing];
        const Square rookTo = base + castledRookFile[wing];
        castleRights[c] |= rightOf(wing);
        castlingRook[c][wing] = rook;
        castlingKingPath[c][wing] = rankSpan(king, kingTo);
        castlingEmpty[c][wing] =
            (rankSpan(king, kingTo) | rankSpan(rook, rookTo)) & ~squareBit[king] & ~squareBit[rook];
    }
}

// The king's path is tested here on the board before the move, the king's own square
// included (no castling out of check). A slider that the castling rook itself hides from the
// king's target shows only once the rook has gone: the legality test after the move, which
// every caller makes, catches that one.
bool Board::canCastleChess960(Color c, int wing) const {
    if (hasCastled[c] || !(castleRights[c] & rightOf(wing))) return false;
    if (occupied() & castlingEmpty[c][wing]) return false;
    for (Bitboard path = castlingKingPath[c][wing]; path;)
        if (isAttacked(c, popLowest(path))) return false;
    return true;
}

bool Board::isChess960CastlingValid(const Move& m) const {
    const Color us = sideToMove;
    if (m.promotionPiece != EMPTY || squareToPiece[m.from] != makePiece[us][KING]) return false;
    const int wing = m.to > m.from ? KING_SIDE : QUEEN_SIDE;
    return m.to == castlingRook[us][wing] && canCastleChess960(us, wing);
}

bool Board::isChess960MoveSafe(const Move& m) const {
    const Color us = sideToMove;
    const bool kingTakesRook =
        squareToPiece[m.from] == makePiece[us][KING] && squareToPiece[m.to] == makePiece[us][ROOK];
    return !kingTakesRook || isChess960CastlingValid(m);
}

void Board::generateChess960CastleMoves(MoveIterator& it, Color side) const {
    for (int wing : {KING_SIDE, QUEEN_SIDE})
        if (canCastleChess960(side, wing))
            it.add(kingSquare(side), castlingRook[side][wing], EMPTY, CASTLING);
}

// makeMove has taken the rook off as a capture and put the king on the rook's square, keys
// included; the king and the rook go on to their castled squares here, and the rest (rights,
// side, counters) is makeMove's as for any king move.
void Board::completeChess960Castling(Square kingFrom, Square rookFrom) {
    const Color us = sideToMove;
    const int wing = rookFrom > kingFrom ? KING_SIDE : QUEEN_SIDE;
    const Square base = backRankBase(us);
    const Square kingTo = base + castledKingFile[wing], rookTo = base + castledRookFile[wing];
    const Piece king = makePiece[us][KING], rook = makePiece[us][ROOK];

    movePiece(king, rookFrom, kingTo);
    putPiece(rook, rookTo);
    key ^= pieceSquareKeys[king][rookFrom] ^ pieceSquareKeys[king][kingTo] ^
           pieceSquareKeys[rook][rookTo];
    hasCastled[us] = true;
}

void Board::unmakeChess960Castling(Square kingFrom, Square rookFrom) {
    const Color us = ~sideToMove;
    const int wing = rookFrom > kingFrom ? KING_SIDE : QUEEN_SIDE;
    const Square base = backRankBase(us);
    const Piece king = makePiece[us][KING], rook = makePiece[us][ROOK];

    removePiece(king, base + castledKingFile[wing]);
    removePiece(rook, base + castledRookFile[wing]);
    putPiece(king, kingFrom);
    putPiece(rook, rookFrom);
    hasCastled[us] = false;
}

}  // namespace tessovar
