// A beginner's lapses on the board: the piece he may overlook, and the pieces his look takes in.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "board/zobrist.h"
#include "search/lapses.h"
#include "support/board.h"
#include "support/legal_moves.h"

using namespace tessovar;
using tessovar::test::boardFromFen;
using tessovar::test::legalMoves;

namespace {

// The squares a lapse overlooks over many draws.
std::set<Square> overlookedSquares(const Board& board) {
    std::set<Square> squares;
    for (std::uint64_t draw = 0; draw < 200; ++draw) {
        Board seen = board;
        squares.insert(overlookAPiece(seen, draw * 0x9e3779b97f4a7c15ULL));
    }
    return squares;
}

// Every opponent piece but the king may be overlooked, and the board then is a position of
// its own, with its key and phase, where every real legal move is still legal.
TEST(Lapses, AnOverlookedPieceLeavesAPositionWhereEveryMoveIsStillLegal) {
    for (const char* fen : {"r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w - - 4 4",
                            "4k3/pp6/2n5/8/3N4/8/5PPP/6K1 b - - 0 1"}) {
        const Board board = boardFromFen(fen);
        const Color them = ~board.sideToMove;
        const std::set<Square> squares = overlookedSquares(board);
        EXPECT_EQ(static_cast<int>(squares.size()), board.colorPieceCount[them] - 1) << fen;
        for (std::uint64_t draw = 0; draw < 20; ++draw) {
            Board seen = board;
            const Square s = overlookAPiece(seen, draw);
            ASSERT_NE(s, NONE) << fen;
            const Piece p = board.squareToPiece[s];
            EXPECT_EQ(pieceColor[p], them);
            EXPECT_EQ(seen.squareToPiece[s], EMPTY);
            EXPECT_EQ(seen.material[them], board.material[them] - pieceValue[p]);
            EXPECT_EQ(seen.key, computeKey(seen)) << fen;
            EXPECT_EQ(seen.gamePhase, board.gamePhase + 1);
            std::set<std::string> seenMoves;
            for (const Move& m : legalMoves(seen)) seenMoves.insert(Board::moveToText(m));
            for (const Move& m : legalMoves(board)) {
                // A capture of the piece is a move to an empty square there; a pawn does not
                // make it, and neither does the player, who sees nothing there to take.
                if (m.to == s) continue;
                EXPECT_TRUE(seenMoves.count(Board::moveToText(m))) << fen << " " << s;
            }
        }
    }
}

// What a player may not overlook: in check, nothing; and never the piece that shields its king
// from a check, the pawn that may be taken en passant, or a rook that may still castle. Here
// the knight shields the king from the rook on e1, d5 may be taken en passant and the rook on
// h8 may castle, so the rook on a8 is all that may go unseen.
TEST(Lapses, NothingIsOverlookedThatWouldChangeTheRules) {
    const Board board = boardFromFen("r3k2r/4n3/8/2Pp4/8/8/8/4R1K1 w k d6 0 2");
    EXPECT_EQ(overlookedSquares(board), std::set<Square>{A8});
    // Nor the pawn on g4 that stands between the rook and the king on g8, which would then be
    // in check, or between the rook and the knight on g6, which would then be pinned. In a game
    // the king had no move off the file, so that no real move was legal on the board seen.
    for (const char* fen :
         {"6k1/8/8/8/6P1/8/8/K5R1 b - - 0 1", "6k1/8/6n1/8/6P1/8/8/K5R1 b - - 0 1"})
        EXPECT_EQ(overlookedSquares(boardFromFen(fen)), std::set<Square>{G1}) << fen;
    // In check from a rook and from a queen, and with nothing but a king.
    for (const char* fen : {"4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", "4k3/4q3/8/8/8/8/8/4K3 w - - 0 1",
                            "4k3/8/8/8/8/8/8/R3K3 w - - 0 1"}) {
        const Board nothing = boardFromFen(fen);
        Board seen = nothing;
        EXPECT_EQ(overlookAPiece(seen, 5), NONE) << fen;
        EXPECT_EQ(seen.key, nothing.key) << fen;
        EXPECT_EQ(seen.material[BLACK], nothing.material[BLACK]) << fen;
    }
}

// The narrow look keeps every move of two pieces and nothing else, a different pair from one
// draw to the next; with only two pieces to move the list stays whole.
TEST(Lapses, TheNarrowLookTakesInAllTheMovesOfAFewPieces) {
    const Board start = boardFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    std::set<Square> looked;
    for (std::uint64_t draw = 0; draw < 100; ++draw) {
        MoveList list;
        for (const Move& m : legalMoves(start)) list.add(m);
        narrowTheLook(list, draw);
        std::set<Square> pieces;
        for (std::size_t i = 0; i < list.size; ++i) pieces.insert(list.moves[i].from);
        ASSERT_EQ(static_cast<int>(pieces.size()), NARROW_LOOK_PIECES);
        std::size_t moves = 0;
        for (const Move& m : legalMoves(start)) moves += pieces.count(m.from);
        EXPECT_EQ(list.size, moves);
        looked.insert(pieces.begin(), pieces.end());
    }
    EXPECT_EQ(looked.size(), 10u);

    const Board two = boardFromFen("4k3/8/8/8/8/8/7P/4K3 w - - 0 1");
    MoveList list;
    for (const Move& m : legalMoves(two)) list.add(m);
    const std::size_t all = list.size;
    narrowTheLook(list, 3);
    EXPECT_EQ(list.size, all);
}

}  // namespace
