#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/board_test_support.h"
#include "tools/plain_perft.h"

using namespace tessovar;
using namespace tessovar::test;

namespace {

Board chess960Board(std::string_view fen) {
    Board board;
    board.chess960 = true;
    board.setFen(fen);
    return board;
}

bool contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

struct Count {
    const char* fen;
    int depth;
    std::uint64_t leaves;
};

// Counts from Stockfish with UCI_Chess960 on (go perft), chosen for their castling: inner
// rooks' rights, kings beside or swapping with their rooks, rooks already on their targets,
// castling out of check, through and into attacks, and a rook that hides a slider.
// scripts/chess960_perft.py compares these and all 960 start positions deeper.
const Count counts[] = {
    {"bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq - 0 1", 4, 201143},
    {"1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb - 0 1", 4, 366277},
    {"rr2k2r/pppppppp/8/8/8/8/PPPPPPPP/RR2K2R w KBkb - 0 1", 4, 321727},
    {"2r3kr/8/8/8/8/8/8/1RK4R w HBhc - 0 1", 5, 752505},
    {"2rk4/8/8/8/8/8/8/5KR1 w Gc - 0 1", 5, 700947},
    {"4kr2/8/8/8/8/8/8/3RK3 w Df - 0 1", 5, 508989},
    {"4r2k/8/8/8/8/8/8/1R2K1R1 w GB - 0 1", 5, 396657},
    {"3r2k1/8/8/8/8/8/8/1K5R w H - 0 1", 5, 896138},
    {"6k1/8/8/2b5/8/8/8/RK5R w HA - 0 1", 4, 91450},
    {"4k3/8/8/8/8/8/8/qR3K2 w B - 0 1", 5, 615596},
    {"1rk3r1/8/8/8/3pP3/8/8/1RK3R1 b GBgb e3 0 1", 4, 253242},
    {"bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9", 4, 326672},
};

}  // namespace

TEST(Chess960Perft, MatchesTheReferenceCounts) {
    for (const Count& c : counts) {
        Board board = chess960Board(c.fen);
        const Board before = board;
        EXPECT_EQ(plainPerft(board, c.depth), c.leaves) << c.fen;
        EXPECT_TRUE(sameBoard(before, board)) << c.fen;
    }
}

// Every generated move, legal or not, at every node to depth three: the board and its key
// after each make, and the board exactly as before after each unmake.
TEST(Chess960Castling, MakeAndUnmakeKeepTheBoardAndKeyExact) {
    long castles = 0;
    for (const Count& c : counts) {
        Board board = chess960Board(c.fen);
        int failures = 0;
        walkLegalTree(board, 2, [&](Board& node) {
            const Board before = node;
            for (const Move& m : allMoves(node)) {
                castles += node.squareToPiece[m.to] == makePiece[node.sideToMove][ROOK];
                MoveBackup backup;
                node.makeMove(m, backup);
                const testing::AssertionResult made = consistentBoard(node);
                node.unmakeMove(backup);
                const testing::AssertionResult unmade = sameBoard(before, node);
                if ((!made || !unmade) && ++failures <= 3)
                    ADD_FAILURE() << c.fen << " " << Board::moveToText(m) << ": "
                                  << (made ? unmade.message() : made.message());
            }
        });
    }
    EXPECT_GT(castles, 1000);
}

// X-FEN letters K and Q name the outermost rook of a wing and a file letter any rook; a
// letter without its rook, or with the king off its back rank, gives no right.
TEST(Chess960Fen, CastlingFieldsNameTheirRooks) {
    struct Case {
        const char* fen;
        int whiteRights, blackRights;
        Square whiteKingSide, whiteQueenSide, blackKingSide, blackQueenSide;
    };
    const Case cases[] = {
        {"rr2k2r/8/8/8/8/8/8/RR2K2R w KQkq - 0 1", 3, 3, H1, A1, H8, A8},
        {"rr2k2r/8/8/8/8/8/8/RR2K2R w KBkb - 0 1", 3, 3, H1, B1, H8, B8},
        {"rr2k2r/8/8/8/8/8/8/RR2K2R w HBhb - 0 1", 3, 3, H1, B1, H8, B8},
        {"rr2k2r/8/8/8/8/8/8/RR2K2R w AHa - 0 1", 3, 2, H1, A1, NONE, A8},
        {"1r4kr/8/8/8/8/8/8/1RK4R w KQkq - 0 1", 3, 3, H1, B1, H8, B8},
        {"1r4kr/8/8/8/8/8/8/1RK4R w Ccd - 0 1", 0, 0, NONE, NONE, NONE, NONE},
        {"1r5r/6k1/8/8/8/8/8/1RK4R w HBhb - 0 1", 3, 0, H1, B1, NONE, NONE},
        {"1r4kr/8/8/8/8/8/8/1RK4R w - - 0 1", 0, 0, NONE, NONE, NONE, NONE},
    };
    for (const Case& c : cases) {
        const Board board = chess960Board(c.fen);
        EXPECT_EQ(board.castleRights[WHITE], c.whiteRights) << c.fen;
        EXPECT_EQ(board.castleRights[BLACK], c.blackRights) << c.fen;
        EXPECT_EQ(board.castlingRook[WHITE][0], c.whiteKingSide) << c.fen;
        EXPECT_EQ(board.castlingRook[WHITE][1], c.whiteQueenSide) << c.fen;
        EXPECT_EQ(board.castlingRook[BLACK][0], c.blackKingSide) << c.fen;
        EXPECT_EQ(board.castlingRook[BLACK][1], c.blackQueenSide) << c.fen;
        EXPECT_TRUE(consistentBoard(board)) << c.fen;
    }
    // Standard chess reads only KQkq at the corners, as it always has.
    const Board standard = boardFromFen("rr2k2r/8/8/8/8/8/8/RR2K2R w HBhb - 0 1");
    EXPECT_EQ(standard.castleRights[WHITE], 0);
    EXPECT_EQ(standard.castleRights[BLACK], 0);
}

// The same position in both modes: castling is e1h1 in one and e1g1 in the other, and each
// mode's form of it is neither generated nor valid nor castling in the other.
TEST(Chess960Castling, IsTheKingTakingItsRookAndTheTwoSquareMoveIsNot) {
    const char* fen = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1";
    const Move kingTakesRook{E1, H1, EMPTY, 0, UNSCORED}, twoSquares{E1, G1, EMPTY, 0, UNSCORED};

    const Board standard = boardFromFen(fen);
    EXPECT_TRUE(contains(moveTexts(legalMoves(standard)), "e1g1"));
    EXPECT_FALSE(contains(moveTexts(legalMoves(standard)), "e1h1"));
    EXPECT_TRUE(standard.isMoveValid(twoSquares));
    EXPECT_FALSE(standard.isMoveValid(kingTakesRook));

    Board board = chess960Board(fen);
    const std::vector<std::string> moves = moveTexts(legalMoves(board));
    EXPECT_TRUE(contains(moves, "e1h1"));
    EXPECT_TRUE(contains(moves, "e1a1"));
    EXPECT_FALSE(contains(moves, "e1g1"));
    EXPECT_FALSE(contains(moves, "e1c1"));
    EXPECT_TRUE(board.isMoveValid(kingTakesRook));
    EXPECT_FALSE(board.isMoveValid(twoSquares));

    Board castled = board;
    castled.playMoves("e1h1");
    EXPECT_EQ(castled.squareToPiece[G1], WHITE_KING);
    EXPECT_EQ(castled.squareToPiece[F1], WHITE_ROOK);
    EXPECT_EQ(castled.squareToPiece[H1], EMPTY);
    EXPECT_EQ(castled.castleRights[WHITE], 0);
    EXPECT_TRUE(castled.hasCastled[WHITE]);

    // The two-square step is no move of the king's here, so the list ends at it.
    Board stepped = board;
    EXPECT_EQ(stepped.playMoves("e1g1").refused, "e1g1");
    EXPECT_TRUE(sameBoard(board, stepped));

    // A king taking its rook where it may not castle ends the list, like any token that names
    // no legal move: made, it would put two pieces on one square.
    Board blocked = chess960Board(START_FEN);
    const Board start = blocked;
    EXPECT_EQ(blocked.playMoves("e1h1 e7e5").played, 0);
    EXPECT_TRUE(sameBoard(start, blocked));
}

// A castling rook that moves or is taken loses its own right and no other; the outer rooks,
// which castle with neither right here, change none.
TEST(Chess960Castling, ARookMovedOrTakenLosesItsRight) {
    struct Case {
        const char* moves;
        int whiteRights, blackRights;
    };
    const char* fen = "r1r1kr1r/8/8/8/8/8/8/R1R1KR1R w FCfc - 0 1";
    const Case cases[] = {
        {"c1c2", 1, 3}, {"f1f2", 2, 3}, {"a1a2 h8h7", 3, 3}, {"f1f8", 2, 2},
        {"c1c8", 1, 1}, {"h1h8", 3, 3}, {"e1e2", 0, 3},
    };
    for (const Case& c : cases) {
        Board board = chess960Board(fen);
        ASSERT_EQ(board.castleRights[WHITE], 3);
        ASSERT_EQ(board.castleRights[BLACK], 3);
        board.playMoves(c.moves);
        EXPECT_EQ(board.castleRights[WHITE], c.whiteRights) << c.moves;
        EXPECT_EQ(board.castleRights[BLACK], c.blackRights) << c.moves;
        EXPECT_TRUE(consistentBoard(board)) << c.moves;
    }
}

TEST(PerftTool, Chess960FlagReadsTheFenAndWritesCastlingAsKingTakesRook) {
    const std::string fen = "2rkr3/2p1p3/8/8/8/8/8/RK6 w A - 0 1";
    const ProcessResult chess960 = runTool({"--chess960", "perft", fen, "1", "divide"});
    ASSERT_EQ(chess960.exitStatus, 0);
    const std::vector<std::string> lines = splitLines(chess960.out);
    EXPECT_TRUE(contains(lines, "b1a1 1"));
    EXPECT_EQ(lines.back(), "12");
    const ProcessResult standard = runTool({"perft", fen, "1", "divide"});
    EXPECT_FALSE(contains(splitLines(standard.out), "b1a1 1"));
    EXPECT_EQ(runTool({"--chess960", "perft", fen, "3"}).out, "1745\n");
}
