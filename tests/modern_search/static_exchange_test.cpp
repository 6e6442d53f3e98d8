// The exchange evaluation on a table of captures: each holds exactly at its value and fails
// one centipawn above.
#include <gtest/gtest.h>

#include "modern_search/static_exchange.h"

using namespace tessovar;
using namespace tessovar::modern;

namespace {

struct ExchangeCase {
    const char* fen;
    const char* move;
    int value;
};

const ExchangeCase cases[] = {
    // A free pawn, by a pawn and by a rook.
    {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", 100},
    {"1k1r4/1pp4p/p7/4p3/8/P5P1/1PP4P/2K1R3 w - - 0 1", "e1e5", 100},
    // Pawn for pawn; a queen for a defended pawn.
    {"4k3/8/2p5/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", 0},
    {"4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", -800},
    // The long exchange on e5: the knight wins a pawn and is lost for it.
    {"1k1r3q/1ppn3p/p4b2/4p3/8/P2N2P1/1PP1R1BP/2K1Q3 w - - 0 1", "d3e5", -200},
    // A rook behind a rook: the defender's recapture would lose its own rook.
    {"3rk3/8/8/3r4/8/8/3R4/3RK3 w - - 0 1", "d2d5", 500},
    // The queen behind the bishop that takes backs it up: the defender stays put.
    {"4k3/8/5b2/4n3/8/2B5/1Q6/4K3 w - - 0 1", "c3e5", 300},
    {"4k3/8/5b2/4n3/8/2Q5/1B6/4K3 w - - 0 1", "c3e5", -300},
    // En passant.
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 100},
    // A quiet move onto a square the enemy pawn guards.
    {"4k3/8/2p5/8/8/8/8/3NK3 w - - 0 1", "d1b4", 0},
    {"4k3/8/2p5/8/8/8/8/3NK3 w - - 0 1", "d1c3", 0},
    {"4k3/8/2p5/8/8/8/3N4/4K3 w - - 0 1", "d2b3", 0},
    {"4k3/8/2p5/8/8/2N5/8/4K3 w - - 0 1", "c3d5", -300},
};

Move moveOf(const Board& board, const char* text) {
    const Square from = squareFromText(text[0], text[1]), to = squareFromText(text[2], text[3]);
    (void)board;
    return Move{from, to, EMPTY, 0, 0};
}

TEST(ModernStaticExchange, HoldsExactlyUpToTheExchangeValue) {
    for (const ExchangeCase& c : cases) {
        Board board;
        board.setFen(c.fen);
        const Move m = moveOf(board, c.move);
        EXPECT_TRUE(exchangeAtLeast(board, m, c.value)) << c.fen << " " << c.move;
        EXPECT_FALSE(exchangeAtLeast(board, m, c.value + 1)) << c.fen << " " << c.move;
    }
}

TEST(ModernStaticExchange, Chess960CastlingExchangesNothing) {
    Board board;
    board.chess960 = true;
    board.setFen("4k3/8/8/8/8/8/8/4K2R w H - 0 1");
    const Move castling{E1, H1, EMPTY, 0, CASTLING};
    EXPECT_TRUE(exchangeAtLeast(board, castling, 0));
    EXPECT_FALSE(exchangeAtLeast(board, castling, 1));
}

}  // namespace
