/*
 * Tests what the board answers about attacks, castling, remembered moves and draws. Two of the
 * tests walk the legal move trees of the perft positions and compare those answers with a slow
 * reference or with the move generators; the others use small positions with the expected answers
 * written beside them. The walking tests count disagreements, print the first few and require a
 * count of zero at the end, plus a minimum number of visited boards. In the attack queries the
 * colour names the side under attack, not the attacker.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "board/board.h"
#include "board/board_test_support.h"

using namespace tessovar;
using namespace tessovar::test;

namespace {

// Sets the two squares and leaves the other fields at EMPTY, 0 and UNSCORED, so isMoveValid has to
// judge by the squares and the board.
Move move(Square from, Square to) {
    return Move{from, to, EMPTY, 0, UNSCORED};
}

}  // namespace

// Attacks worked out piece by piece from the board geometry, at every node two plies into
// the trees of all perft positions.
TEST(Attacks, AgreeWithThePieceByPieceReference) {
    long nodes = 0;
    int failures = 0;
    for (const EpdPosition& position : allEpdPositions()) {
        Board board = boardFromFen(position.fen);
        walkLegalTree(board, 2, [&](Board& b) {
            ++nodes;
            for (Color c : {WHITE, BLACK}) {
                // The reference takes the attacking colour, hence ~c for the side c that the
                // queries are asked about.
                const Bitboard attacked = referenceAttacksBy(b, ~c);
                for (Square s = 0; s < 64; ++s) {
                    if (b.isAttacked(c, s) == ((attacked & squareBit[s]) != 0)) continue;
                    // The counter rises on every mismatch even when nothing is printed, so the
                    // final check still sees the full number.
                    if (++failures <= 3)
                        ADD_FAILURE()
                            << position.fen << ": isAttacked(" << c << ", " << squareName[s] << ")";
                }
                for (int t = PAWN; t <= KING; ++t) {
                    const Bitboard pieces = b.pieceBitboards[makePiece[c][t]];
                    // With several pieces of one type, the one on the lowest-numbered square
                    // decides: an attack on the other rook of a pair does not count. Testing
                    // pieces first keeps lowestSquare away from an empty set and makes a missing
                    // type expect false.
                    const bool expected =
                        pieces && (attacked & squareBit[lowestSquare(pieces)]) != 0;
                    // The increment stands behind the comparison, so short-circuiting leaves the
                    // counter alone when both sides agree.
                    if (b.isPieceAttacked(c, PieceType(t)) != expected && ++failures <= 3)
                        ADD_FAILURE()
                            << position.fen << ": isPieceAttacked(" << c << ", " << t << ")";
                }
            }
            // Both queries are king attacks and differ in whose king: isInCheck looks at the side
            // to move, isNotLegal at the side that has just moved and may not have left its king
            // attacked.
            EXPECT_EQ(b.isInCheck(), b.isPieceAttacked(b.sideToMove, KING));
            EXPECT_EQ(b.isNotLegal(), b.isPieceAttacked(~b.sideToMove, KING));
        });
    }
    EXPECT_EQ(failures, 0);
    // Without a lower bound, empty data files would let the test pass with nothing compared.
    EXPECT_GT(nodes, 20000);
}

TEST(Attacks, StartPosition) {
    const Board board;
    for (Square s = 0; s < 64; ++s) {
        const int rank = s / 8;
        // Rank index 5 is the sixth rank. Black's pawns cover it, and the black pieces protect one
        // another on the two ranks behind, which counts as attacking those squares too; the rooks
        // on a8 and h8 are the ones nobody protects.
        EXPECT_EQ(board.isAttacked(WHITE, s), rank >= 5 && s != A8 && s != H8) << squareName[s];
        EXPECT_EQ(board.isAttacked(BLACK, s), rank <= 2 && s != A1 && s != H1) << squareName[s];
    }
    // The e7 and g7 pawns and the g8 knight reach f6, while no black piece reaches e5 yet.
    EXPECT_TRUE(board.isAttacked(WHITE, F6));
    EXPECT_FALSE(board.isAttacked(WHITE, E5));
    EXPECT_FALSE(board.isInCheck());
}

TEST(Attacks, PieceTheColourDoesNotHaveIsNeverAttacked) {
    // The queen on d2 stands next to the king on e1, so an attack does exist on this board. White
    // has no queen or pawn and Black no rook, and for those types the answer must be false rather
    // than that of some leftover square.
    const Board board = boardFromFen("4k3/8/8/8/8/8/3q4/4K3 w - - 0 1");
    EXPECT_TRUE(board.isPieceAttacked(WHITE, KING));
    EXPECT_FALSE(board.isPieceAttacked(WHITE, QUEEN));
    EXPECT_FALSE(board.isPieceAttacked(WHITE, PAWN));
    EXPECT_FALSE(board.isPieceAttacked(BLACK, ROOK));
    EXPECT_TRUE(board.isInCheck());
}

TEST(CanCastle, EmptySquaresSafeSquaresRightsAndNotCastledYet) {
    struct Case {
        const char* fen;
        Color side;
        bool kingSide, queenSide, both;
    };
    // The rows vary one condition at a time around a position where both wings are open. The b1
    // square shows the difference between empty and unattacked: a knight on b1 stops queen-side
    // castling, but a bishop on e4 aiming at b1 does not, because the king never crosses it.
    const Case cases[] = {
        // The h8 and a8 rooks attack h1 and a1: the rook's square may be attacked.
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", WHITE, true, true, true},
        {"r3k2r/8/8/8/8/8/8/R3KB1R w KQkq - 0 1", WHITE, false, true, false},
        {"r3k2r/8/8/8/8/8/8/R3K1NR w KQkq - 0 1", WHITE, false, true, false},
        {"r3k2r/8/8/8/8/8/8/RN2K2R w KQkq - 0 1", WHITE, true, false, false},
        {"r3k2r/8/8/8/8/8/8/R1B1K2R w KQkq - 0 1", WHITE, true, false, false},
        {"r3k2r/8/8/8/1b6/8/8/R3K2R w KQkq - 0 1", WHITE, false, false, false},  // in check
        {"r3k2r/8/8/8/2b5/8/8/R3K2R w KQkq - 0 1", WHITE, false, true, false},   // f1
        {"r3k2r/8/8/2b5/8/8/8/R3K2R w KQkq - 0 1", WHITE, false, true, false},   // g1
        {"r3k2r/8/8/8/4b3/8/8/R3K2R w KQkq - 0 1", WHITE, true, true, true},     // h1, b1
        {"r3k2r/8/8/8/b7/8/8/R3K2R w KQkq - 0 1", WHITE, true, false, false},    // d1
        {"r3k2r/8/8/8/5b2/8/8/R3K2R w KQkq - 0 1", WHITE, true, false, false},   // c1
        {"r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1", WHITE, false, true, false},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Kkq - 0 1", WHITE, true, false, false},
        {"r3k2r/8/8/8/8/8/8/R3K2R w kq - 0 1", WHITE, false, false, false},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", BLACK, true, true, true},
        {"r3k2r/8/8/2B5/8/8/8/R3K2R b KQkq - 0 1", BLACK, false, true, false},   // f8
        {"r3k2r/8/8/B7/8/8/8/R3K2R b KQkq - 0 1", BLACK, true, false, false},    // d8
        {"r3k2r/8/8/8/4Q3/8/8/R3K2R b KQkq - 0 1", BLACK, false, false, false},  // e8
        {"rn2k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", BLACK, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        const Board board = boardFromFen(c.fen);
        // The second argument is a mask of wings, 1 for the king side and 2 for the queen side.
        // Asking for 3 demands both at once, so a row with one open wing expects false.
        EXPECT_EQ(board.canCastle(c.side, 1), c.kingSide);
        EXPECT_EQ(board.canCastle(c.side, 2), c.queenSide);
        EXPECT_EQ(board.canCastle(c.side, 3), c.both);
    }

    Board castled = boardFromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    // The rights from the FEN are still in place, so the flag alone must refuse both wings. It is
    // kept per colour, and Black may still castle.
    castled.hasCastled[WHITE] = true;  // as after castling and a later undo of the rights
    EXPECT_FALSE(castled.canCastle(WHITE, 1));
    EXPECT_FALSE(castled.canCastle(WHITE, 2));
    EXPECT_TRUE(castled.canCastle(BLACK, 1));
}

// isMoveValid accepts a remembered move exactly when the generators would produce a move
// between the same squares: checked for every pair of squares in many positions.
TEST(IsMoveValid, AcceptsExactlyTheGeneratedSquarePairs) {
    int failures = 0;
    long positions = 0;
    for (const EpdPosition& position : allEpdPositions()) {
        Board root = boardFromFen(position.fen);
        walkLegalTree(root, 1, [&](Board& board) {
            ++positions;
            std::set<std::pair<int, int>> generated;
            // The generators also produce moves that leave the own king attacked, so isMoveValid
            // is expected to accept those as well. Promotions of one pawn to different pieces
            // share both squares and collapse into one pair of the set.
            for (const Move& m : allMoves(board)) generated.insert({m.from, m.to});
            for (Square from = 0; from < 64; ++from) {
                // All 64 * 64 = 4096 pairs are asked, including those with equal squares, which no
                // generated move has.
                for (Square to = 0; to < 64; ++to) {
                    const bool expected = generated.count({from, to}) != 0;
                    if (board.isMoveValid(move(from, to)) == expected) continue;
                    if (++failures <= 5)
                        ADD_FAILURE() << position.fen << ": " << squareName[from] << squareName[to]
                                      << " should be " << (expected ? "valid" : "invalid");
                }
            }
        });
    }
    EXPECT_EQ(failures, 0);
    EXPECT_GT(positions, 1500);
}

TEST(IsMoveValid, KillersAndHashMoves) {
    struct Case {
        const char* fen;
        Move m;
        bool valid;
    };
    // Neighbouring rows often differ in one detail. The capture e5d6 is valid while the FEN names
    // d6 as the en passant square and invalid with "-" there, and e5f6 stays invalid although a
    // black pawn stands on f5. A knight on e3 or on e4 blocks e2e4, but the one on e4 leaves e2e3
    // possible.
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", move(E1, G1), true},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1", move(E1, G1), false},
        {"r3k2r/8/8/8/2b5/8/8/R3K2R w KQkq - 0 1", move(E1, G1), false},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", move(E1, C1), true},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", move(E8, G8), true},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", move(E1, G1), false},  // not black's piece
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", move(E1, E2), true},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", move(E1, E3), false},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", move(D4, D5), false},  // empty origin
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", move(A1, E1), false},  // own piece
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", move(A1, A8), true},   // capture
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", move(H1, H8), true},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", emptyMove, false},
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3", move(E5, D6), true},
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq - 0 3", move(E5, D6), false},
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3", move(E5, F6), false},
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3", move(E5, E6), true},
        {"rnbqkbnr/pppppppp/8/8/8/4N3/PPPPPPPP/R1BQKBNR w KQkq - 0 1", move(E2, E4), false},
        {"rnbqkbnr/pppppppp/8/8/4N3/8/PPPPPPPP/R1BQKBNR w KQkq - 0 1", move(E2, E4), false},
        {"rnbqkbnr/pppppppp/8/8/4N3/8/PPPPPPPP/R1BQKBNR w KQkq - 0 1", move(E2, E3), true},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", move(C1, E3), false},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", move(G1, F3), true},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", move(E7, E5), false},
    };
    for (const Case& c : cases) {
        // Several rows share a FEN, so the trace needs the move as well to identify the row.
        SCOPED_TRACE(std::string(c.fen) + " " + Board::moveToText(c.m));
        EXPECT_EQ(boardFromFen(c.fen).isMoveValid(c.m), c.valid);
    }
}

TEST(IsDraw, RepetitionWithinTheReversiblePlies) {
    Board board;
    const char* plies[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    std::string played;
    for (const char* ply : plies) {
        EXPECT_FALSE(board.isDraw()) << "after '" << played << "'";
        played += std::string(ply) + " ";
        // The whole game so far is passed again at each ply, not just the new move. The counter of
        // 4 checked below shows that the earlier plies are not counted twice.
        board.applyMoves(played);
    }
    EXPECT_EQ(board.fiftyMoveCounter, 4);
    // The start position has now occurred twice, and one recurrence is enough for a draw here; a
    // third occurrence is not required.
    EXPECT_TRUE(board.isDraw());

    // Null moves enter the history like moves; the scan starts four plies back.
    Board passing = boardFromFen("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    MoveBackup backups[4];
    // After two null moves the first position is already back, yet no draw is expected, since it
    // lies two plies back and the scan does not look there. The fourth null move brings it within
    // reach.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(passing.isDraw()) << i << " null moves";
        passing.makeNullMove(backups[i]);
    }
    EXPECT_TRUE(passing.isDraw());
}

TEST(IsDraw, FiftyMoveCounterReachingOneHundred) {
    EXPECT_FALSE(boardFromFen("4k3/8/8/8/8/8/4P3/R3K3 w - - 99 80").isDraw());
    EXPECT_TRUE(boardFromFen("4k3/8/8/8/8/8/4P3/R3K3 w - - 100 80").isDraw());
    Board board = boardFromFen("4k3/8/8/8/8/8/4P3/R3K3 w - - 99 80");
    MoveBackup backup;
    // The quiet rook move takes the counter from 99 to 100. After the unmake the same backup can
    // be used again, and the pawn move resets the counter instead of completing the hundred.
    board.makeMove(move(A1, A2), backup);
    EXPECT_TRUE(board.isDraw());
    board.unmakeMove(backup);
    board.makeMove(move(E2, E3), backup);
    EXPECT_FALSE(board.isDraw());
}

TEST(IsDraw, BareKingsAndOneMinorPiece) {
    struct Case {
        const char* fen;
        bool draw;
    };
    // The minor piece is counted over the whole board, not per side: a bishop against a knight, or
    // a bishop each, is not a draw. Two knights against a bare king are not one either, and a
    // single pawn, rook or queen of either colour rules it out.
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", true},      {"4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", true},
        {"4k3/8/8/8/8/8/8/2N1K3 b - - 0 1", true},    {"4k3/8/8/5n2/8/8/8/4K3 w - - 0 1", true},
        {"4k3/8/8/5n2/8/8/8/2B1K3 w - - 0 1", false}, {"4k3/8/8/8/8/8/8/1NN1K3 w - - 0 1", false},
        {"4kb2/8/8/8/8/8/8/2B1K3 w - - 0 1", false},  {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", false},
        {"4k3/8/8/8/8/8/4p3/2B1K3 w - - 0 1", false}, {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", false},
        {"4k3/8/8/8/8/8/8/3QK3 w - - 0 1", false},
    };
    for (const Case& c : cases) EXPECT_EQ(boardFromFen(c.fen).isDraw(), c.draw) << c.fen;
}
