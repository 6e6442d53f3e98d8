// The chess vocabulary: squares, colours, pieces, moves and their constant tables.
#pragma once

#include <cstdint>

namespace tessovar {

using Bitboard = std::uint64_t;
using Key = std::uint64_t;

// A square is a plain int so that board arithmetic (s + 8, s ^ 56) needs no casts.
// a1 = 0, h1 = 7, a8 = 56, h8 = 63; NONE marks "no square" and, in a Move, "no move".
using Square = int;
using File = int;
using Rank = int;

// clang-format off
enum : Square {
    A1, B1, C1, D1, E1, F1, G1, H1,
    A2, B2, C2, D2, E2, F2, G2, H2,
    A3, B3, C3, D3, E3, F3, G3, H3,
    A4, B4, C4, D4, E4, F4, G4, H4,
    A5, B5, C5, D5, E5, F5, G5, H5,
    A6, B6, C6, D6, E6, F6, G6, H6,
    A7, B7, C7, D7, E7, F7, G7, H7,
    A8, B8, C8, D8, E8, F8, G8, H8,
    NONE
};
// clang-format on

enum Color : int { WHITE, BLACK, COLOR_NONE };

enum PieceType : int { PAWN, KNIGHT, BISHOP, ROOK, QUEEN, KING, PIECE_TYPE_NONE };

enum Piece : int {
    WHITE_PAWN,
    WHITE_KNIGHT,
    WHITE_BISHOP,
    WHITE_ROOK,
    WHITE_QUEEN,
    WHITE_KING,
    BLACK_PAWN,
    BLACK_KNIGHT,
    BLACK_BISHOP,
    BLACK_ROOK,
    BLACK_QUEEN,
    BLACK_KING,
    EMPTY
};

enum MoveType : int {
    UNSCORED,
    HASH_MOVE,
    GOOD_CAPTURE,
    CAPTURE_PROMOTION,
    PROMOTION,
    KILLER1,
    KILLER2,
    QUIET,
    BAD_CAPTURE,
    CASTLING
};

constexpr Color operator~(Color c) {
    return Color(c ^ 1);
}

// Per-piece tables carry an entry for EMPTY so that the bookkeeping of an empty square
// needs no special case.
inline constexpr Color pieceColor[13] = {WHITE, WHITE, WHITE, WHITE, WHITE, WHITE,     BLACK,
                                         BLACK, BLACK, BLACK, BLACK, BLACK, COLOR_NONE};
inline constexpr PieceType pieceType[13] = {PAWN,  KNIGHT, BISHOP,         ROOK,   QUEEN,
                                            KING,  PAWN,   KNIGHT,         BISHOP, ROOK,
                                            QUEEN, KING,   PIECE_TYPE_NONE};
inline constexpr int pieceValue[13] = {100, 320, 330, 500,  1000,  20000, 100,
                                       320, 330, 500, 1000, 20000, 0};
inline constexpr char pieceLetters[] = "PNBRQKpnbrqk ";

inline constexpr Piece makePiece[3][7] = {
    {WHITE_PAWN, WHITE_KNIGHT, WHITE_BISHOP, WHITE_ROOK, WHITE_QUEEN, WHITE_KING, EMPTY},
    {BLACK_PAWN, BLACK_KNIGHT, BLACK_BISHOP, BLACK_ROOK, BLACK_QUEEN, BLACK_KING, EMPTY},
    {EMPTY, EMPTY, EMPTY, EMPTY, EMPTY, EMPTY, EMPTY}};

constexpr File fileOfSquare(Square s) {
    return s & 7;
}
constexpr Rank rankOfSquare(Square s) {
    return s >> 3;
}
// The square of a coordinate such as "e4", or NONE when the two letters name none.
constexpr Square squareFromText(char file, char rank) {
    if (file < 'a' || file > 'h' || rank < '1' || rank > '8') return NONE;
    return (file - 'a') + 8 * (rank - '1');
}

struct Move {
    int from = NONE;
    int to = NONE;
    int promotionPiece = EMPTY;
    int score = 0;
    int type = UNSCORED;

    // Intended: ordering and the killer and hash tests compare squares only; the promotion
    // piece takes no part.
    constexpr bool sameSquares(const Move& other) const {
        return from == other.from && to == other.to;
    }
    // The same move to play: the squares and the piece a pawn becomes.
    constexpr bool sameMoveAs(const Move& other) const {
        return sameSquares(other) && promotionPiece == other.promotionPiece;
    }
};

inline constexpr Move emptyMove{NONE, NONE, EMPTY, 0, UNSCORED};

}  // namespace tessovar
