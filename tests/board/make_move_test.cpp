/*
 * Plays moves on a board, compares the outcome with what chess demands, and takes the moves back
 * again. The usual path is the same: a position comes from a FEN string, makeMove or makeNullMove
 * changes it and fills a MoveBackup, and the matching unmake call restores the earlier board from
 * that backup. One parameterized suite walks whole move trees and checks general consistency after
 * each step. The single tests pin exact squares, counters, castling rights and keys for one kind
 * of move at a time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board.h"
#include "board/board_test_support.h"
#include "board/zobrist.h"

using namespace tessovar;
using namespace tessovar::test;

namespace {

// Hand-written moves are all marked UNSCORED, even castling, en passant and promotion, so makeMove
// has to recognise the special ones from the board, the squares and the promotion piece. The
// promotion is a coloured piece, such as WHITE_QUEEN.
Move move(Square from, Square to, int promotion = EMPTY) {
    return Move{from, to, promotion, 0, UNSCORED};
}

// Makes every generated move (legal or not) and a null move at every node, to the given depth
// along the legal moves, and checks the board after each make and each unmake.
class MakeUnmakeWalk {
  public:
    // Descends while depth is above 1, so walk(board, 3) makes moves at plies one, two and three,
    // with a null move tried at each node before them. On return the board must be as it was
    // passed in, because the caller unmakes its own move next.
    void walk(Board& board, int depth) {
        // One snapshot serves the whole node: each unmake has to bring this state back before the
        // next sibling move is made.
        const Board before = board;
        MoveBackup nullBackup;
        board.makeNullMove(nullBackup);
        check(consistentBoard(board), "null move");
        board.unmakeNullMove(nullBackup);
        check(sameBoard(before, board), "null unmake");
        if (depth == 0) return;

        for (const Move& m : allMoves(board)) {
            path.push_back(Board::moveToText(m));
            MoveBackup backup;
            board.makeMove(m, backup);
            check(consistentBoard(board), "make");
            // The legality question is asked after the move is on the board. An illegal move is
            // still checked and unmade, but not followed, since the next side could then take the
            // king.
            if (depth > 1 && !board.isNotLegal()) walk(board, depth - 1);
            board.unmakeMove(backup);
            check(sameBoard(before, board), "unmake");
            path.pop_back();
            ++moves;
        }
    }

    int failures = 0;
    long moves = 0;

  private:
    // ADD_FAILURE does not leave the function, so the walk carries on and still unmakes the move.
    // The count belongs to one walk object, which gives up to three messages per position.
    void check(const testing::AssertionResult& result, const char* step) {
        if (result) return;
        // The first few failures say enough; the rest only count.
        if (++failures <= 3) {
            std::string line;
            for (const std::string& m : path) line += m + " ";
            ADD_FAILURE() << step << " after " << line << ": " << result.message();
        }
    }

    // Moves from the root to the current one. Each is pushed before its make and popped after its
    // unmake check, so a message ends with the move at fault; it is empty for the null move at the
    // root.
    std::vector<std::string> path;
};

class MakeUnmakeTree : public testing::TestWithParam<EpdPosition> {};

}  // namespace

TEST_P(MakeUnmakeTree, KeyAndBoardAreRightAfterEveryStepToDepthThree) {
    Board board = boardFromFen(GetParam().fen);
    // Checked before the walk so that a badly set up position is not blamed on makeMove.
    ASSERT_TRUE(consistentBoard(board));
    MakeUnmakeWalk walk;
    walk.walk(board, 3);
    EXPECT_EQ(walk.failures, 0);
    // Without this, a generator that returned no moves would pass the test.
    EXPECT_GT(walk.moves, 0);
}

INSTANTIATE_TEST_SUITE_P(PerftPositions, MakeUnmakeTree, testing::ValuesIn(allEpdPositions()),
                         epdTestName);

TEST(MakeMove, DoubleStepSetsEnPassantUntilTheNextMove) {
    Board board;
    // A backup holds the undo data of one move, so two moves on the board need two objects, undone
    // last first.
    MoveBackup first, second;
    board.makeMove(move(E2, E4), first);
    // enPassant holds the square of the pawn that double-stepped, E4, not the E3 it passed over.
    // It is set although no black pawn stands ready to capture.
    EXPECT_EQ(board.enPassant, E4);
    EXPECT_EQ(board.key, computeKey(board));
    board.makeMove(move(G8, F6), second);
    EXPECT_EQ(board.enPassant, NONE);
    EXPECT_EQ(board.key, computeKey(board));
    board.unmakeMove(second);
    // Unmaking the reply has to restore the en-passant square and its share of the key, not just
    // the knight.
    EXPECT_EQ(board.enPassant, E4);
    EXPECT_EQ(board.key, computeKey(board));
}

TEST(MakeMove, EnPassantCaptureTakesThePawnBesideNotOnTheDestination) {
    struct Case {
        const char* fen;
        Move capture;
        Square victimSquare;
        Piece victim;
    };
    const Case cases[] = {
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3", move(E5, D6), D5,
         BLACK_PAWN},
        {"rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 2", move(E4, D3), D4,
         WHITE_PAWN},
        {"4k3/8/8/8/Pp6/8/8/4K3 b - a3 0 1", move(B4, A3), A4, WHITE_PAWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        Board board = boardFromFen(c.fen);
        // The FEN names the square behind the pawn, the board the pawn itself: d6 in the first
        // case becomes D5.
        ASSERT_EQ(board.enPassant, c.victimSquare);
        const Board before = board;
        MoveBackup backup;
        board.makeMove(c.capture, backup);
        EXPECT_EQ(board.squareToPiece[c.victimSquare], EMPTY);
        // makeMove has passed the turn by now, so the capturing colour is read from the copy.
        EXPECT_EQ(board.squareToPiece[c.capture.to], makePiece[before.sideToMove][PAWN]);
        EXPECT_EQ(board.pieceCount[c.victim], before.pieceCount[c.victim] - 1);
        EXPECT_EQ(board.enPassant, NONE);
        EXPECT_EQ(board.fiftyMoveCounter, 0);
        EXPECT_TRUE(backup.hasCapture);
        EXPECT_EQ(backup.capturedPiece, c.victim);
        // The captured square differs from the destination here. Unmake needs it to put the pawn
        // back on D5 and leave D6 empty.
        EXPECT_EQ(backup.capturedSquare, c.victimSquare);
        EXPECT_TRUE(consistentBoard(board));
        board.unmakeMove(backup);
        EXPECT_TRUE(sameBoard(before, board));
    }
    // With an en-passant square set, an ordinary pawn capture elsewhere takes only its victim.
    Board board = boardFromFen("4k3/8/8/2npP3/1P6/8/8/4K3 w - d6 0 1");
    ASSERT_EQ(board.enPassant, D5);
    MoveBackup backup;
    board.makeMove(move(B4, C5), backup);
    EXPECT_EQ(board.squareToPiece[D5], BLACK_PAWN);
    EXPECT_EQ(backup.capturedPiece, BLACK_KNIGHT);
    EXPECT_EQ(backup.capturedSquare, C5);
    EXPECT_TRUE(consistentBoard(board));
}

TEST(MakeMove, CastlingMovesTheRookAndEndsTheRights) {
    struct Case {
        Color side;
        Move king;
        Square rookFrom, rookTo;
        // Points at the one backup flag that this castling has to set.
        bool MoveBackup::*flag;
    };
    const Case cases[] = {
        {WHITE, move(E1, G1), H1, F1, &MoveBackup::whiteKingSideCastle},
        {WHITE, move(E1, C1), A1, D1, &MoveBackup::whiteQueenSideCastle},
        {BLACK, move(E8, G8), H8, F8, &MoveBackup::blackKingSideCastle},
        {BLACK, move(E8, C8), A8, D8, &MoveBackup::blackQueenSideCastle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Board::moveToText(c.king));
        Board board = boardFromFen(std::string("r3k2r/8/8/8/8/8/8/R3K2R ") +
                                   (c.side == WHITE ? "w" : "b") + " KQkq - 0 1");
        const Board before = board;
        MoveBackup backup;
        board.makeMove(c.king, backup);
        const Piece rook = makePiece[c.side][ROOK];
        EXPECT_EQ(board.squareToPiece[c.king.to], makePiece[c.side][KING]);
        EXPECT_EQ(board.squareToPiece[c.rookFrom], EMPTY);
        EXPECT_EQ(board.squareToPiece[c.rookTo], rook);
        EXPECT_TRUE(board.hasCastled[c.side]);
        EXPECT_FALSE(board.hasCastled[~c.side]);
        // Rights are a two-bit value per side: 1 for the king side, 2 for the queen side, 3 for
        // both. Castling clears both bits of the mover and leaves the opponent's 3 alone.
        EXPECT_EQ(board.castleRights[c.side], 0);
        EXPECT_EQ(board.castleRights[~c.side], 3);
        EXPECT_TRUE(backup.*c.flag);
        // The bools add up as integers, so a sum of 1 means that no second flag was set along with
        // the expected one.
        EXPECT_EQ(backup.whiteKingSideCastle + backup.whiteQueenSideCastle +
                      backup.blackKingSideCastle + backup.blackQueenSideCastle,
                  1);
        EXPECT_EQ(board.fiftyMoveCounter, 1);
        EXPECT_TRUE(consistentBoard(board));
        board.unmakeMove(backup);
        EXPECT_TRUE(sameBoard(before, board));
    }
    // A king step that is no castling keeps both rooks where they are.
    Board board = boardFromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    MoveBackup backup;
    board.makeMove(move(E1, F1), backup);
    EXPECT_EQ(board.squareToPiece[H1], WHITE_ROOK);
    EXPECT_FALSE(board.hasCastled[WHITE]);
    // Any king move ends both rights, though only a real castling sets hasCastled.
    EXPECT_EQ(board.castleRights[WHITE], 0);
}

TEST(MakeMove, RookMovesAndRookCapturesClearOneWingEach) {
    struct Case {
        const char* fen;
        Move m;
        // Rights expected after the move, as bits: moving the rook from A1 takes the queen side
        // from 3 and leaves 1, moving the one from H1 leaves 2. A1 takes A8 touches both home
        // corners, so both sides drop to 1.
        int white, black;
    };
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", move(A1, A2), 1, 3},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", move(H1, H5), 2, 3},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", move(E1, D2), 0, 3},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", move(A1, A8), 1, 1},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", move(H1, H8), 2, 2},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", move(A8, A1), 1, 1},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", move(H8, H1), 2, 2},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", move(E8, E7), 3, 0},
        {"r3k2r/8/6N1/8/8/8/8/R3K2R w KQkq - 0 1", move(G6, H8), 3, 2},
        // A rook captured away from its home square takes no right with it.
        {"r3k2r/8/8/8/8/8/r7/R3K2R w KQkq - 0 1", move(A1, A2), 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + Board::moveToText(c.m));
        Board board = boardFromFen(c.fen);
        const Board before = board;
        MoveBackup backup;
        board.makeMove(c.m, backup);
        EXPECT_EQ(board.castleRights[WHITE], c.white);
        EXPECT_EQ(board.castleRights[BLACK], c.black);
        EXPECT_TRUE(consistentBoard(board));
        board.unmakeMove(backup);
        EXPECT_TRUE(sameBoard(before, board));
    }
}

TEST(MakeMove, PromotionPutsTheChosenPieceAndUnmakeBringsBackPawnAndVictim) {
    struct Case {
        Move m;
        Piece promoted;
        Piece captured;
        // Black starts with the queen-side right only, value 2. It falls to 0 when the rook on A8
        // is captured and stays 2 otherwise.
        int blackRights;
    };
    const Case cases[] = {
        {move(B7, A8, WHITE_QUEEN), WHITE_QUEEN, BLACK_ROOK, 0},
        {move(B7, A8, WHITE_KNIGHT), WHITE_KNIGHT, BLACK_ROOK, 0},
        {move(B7, C8, WHITE_ROOK), WHITE_ROOK, BLACK_BISHOP, 2},
        {move(B7, B8, WHITE_BISHOP), WHITE_BISHOP, EMPTY, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Board::moveToText(c.m));
        Board board = boardFromFen("r1b1k3/1P6/8/8/8/8/8/4K3 w q - 7 30");
        const Board before = board;
        MoveBackup backup;
        board.makeMove(c.m, backup);
        EXPECT_EQ(board.squareToPiece[c.m.to], c.promoted);
        EXPECT_EQ(board.squareToPiece[B7], EMPTY);
        EXPECT_EQ(board.pieceCount[WHITE_PAWN], 0);
        // White had a king and one pawn. The king counts 20000, and the pawn's value must be gone
        // once the new piece is added.
        EXPECT_EQ(board.material[WHITE], 20000 + pieceValue[c.promoted]);
        // For the plain push this subtracts pieceValue[EMPTY], so the line relies on that entry
        // being 0.
        EXPECT_EQ(board.material[BLACK], before.material[BLACK] - pieceValue[c.captured]);
        // The phase rises by one for the captured rook or bishop; the promotion itself must not
        // change it.
        EXPECT_EQ(board.gamePhase, before.gamePhase + (c.captured == EMPTY ? 0 : 1));
        EXPECT_EQ(board.castleRights[BLACK], c.blackRights);
        EXPECT_EQ(board.fiftyMoveCounter, 0);
        EXPECT_TRUE(backup.hasPromotion);
        EXPECT_EQ(backup.hasCapture, c.captured != EMPTY);
        EXPECT_TRUE(consistentBoard(board));
        board.unmakeMove(backup);
        EXPECT_TRUE(sameBoard(before, board));
    }
}

// The counter starts at 10, so a move that counts gives 11, and a pawn move or capture gives 0.
// The king move to D1 gives up castling rights yet still counts.
TEST(MakeMove, FiftyMoveCounterCountsQuietPieceMovesOnly) {
    struct Case {
        Move m;
        int fifty;
    };
    const Case cases[] = {
        {move(B1, C3), 11}, {move(F3, F7), 0},  {move(E2, E3), 0},
        {move(E2, E4), 0},  {move(E1, D1), 11},
    };
    for (const Case& c : cases) {
        Board board = boardFromFen("rnbqkbnr/pppppppp/8/8/8/5Q2/PPPPPPPP/RNB1KBNR w KQkq - 10 6");
        MoveBackup backup;
        board.makeMove(c.m, backup);
        EXPECT_EQ(board.fiftyMoveCounter, c.fifty) << Board::moveToText(c.m);
        // moveCounter goes up with each single move, here from the FEN's 6 to 7, and the new key
        // is stored in the history under that new number.
        EXPECT_EQ(board.moveCounter, 7);
        EXPECT_EQ(board.historyAt(7), board.key);
    }
}

TEST(MakeMove, NullMovePassesTheTurnAndDropsTheEnPassantSquare) {
    Board board = boardFromFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 3 9");
    const Board before = board;
    MoveBackup backup;
    board.makeNullMove(backup);
    EXPECT_EQ(board.sideToMove, WHITE);
    EXPECT_EQ(board.enPassant, NONE);
    EXPECT_EQ(board.fiftyMoveCounter, 4);
    EXPECT_EQ(board.moveCounter, 10);
    // The old en-passant file is taken out of the key (index 4 is the e-file, with a as 0), and
    // the two side keys swap black to move for white to move.
    EXPECT_EQ(board.key, before.key ^ enPassantKeys[4] ^ sideKeys[WHITE] ^ sideKeys[BLACK]);
    EXPECT_TRUE(consistentBoard(board));
    board.unmakeNullMove(backup);
    EXPECT_TRUE(sameBoard(before, board));
}
