/*
 * Checks how positions are read from FEN, how move lists in text are played, how repetitions are
 * found in long games, and how moves and boards are written back as text. Most tests run a table
 * of inputs, build a Board through boardFromFen or applyMoves, and compare single fields, the
 * placement string or a whole second board. Squares count from a1 = 0 to h8 = 63, rank by rank.
 * moveCounter rises by one per ply, but a FEN sets it directly, so the FENs of reached positions
 * carry ply counts in their last field.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/board_test_support.h"
#include "board/zobrist.h"

using namespace tessovar;
using namespace tessovar::test;

namespace {

// The placement as 64 letters from a8 to h1 ('.' for an empty square), for readable failures.
std::string placement(const Board& board) {
    // The eighth rank comes first, as in FEN, although index 0 is a1: the first letter is read
    // from 7 * 8 + 0 = 56 and the last one from 7.
    std::string text;
    for (int rank = 7; rank >= 0; --rank) {
        for (int file = 0; file < 8; ++file) {
            const Piece p = board.squareToPiece[rank * 8 + file];
            text += p == EMPTY ? '.' : pieceLetters[p];
        }
        // Every rank but the last is followed by a slash, which makes the text directly comparable
        // with START_PLACEMENT and the expected strings in the tests.
        if (rank) text += '/';
    }
    return text;
}

const std::string START_PLACEMENT =
    "rnbqkbnr/pppppppp/......../......../......../......../PPPPPPPP/RNBQKBNR";

// The board after a sequence of moves equals the board read from the FEN of the resulting
// position, except that the game also remembers the keys of the positions before it.
testing::AssertionResult reachedPosition(const Board& played, const std::string& fen) {
    Board expected = boardFromFen(fen);
    // The counter decides which history slots belong to the game, so it has to agree before the
    // loop below fills slots by played's counter.
    if (expected.moveCounter != played.moveCounter)
        return testing::AssertionFailure() << "moveCounter " << played.moveCounter;
    // A board read from FEN knows only its own key, so the earlier ones are taken from the played
    // game. At counter 1079 this copies slots 56 to 1078, never more than 1023. The slot of the
    // current position is left out, so expected keeps the key it computed for itself there.
    for (int c = std::max(0, played.moveCounter - 1023); c < played.moveCounter; ++c)
        expected.historyAt(c) = played.historyAt(c);
    return sameBoard(expected, played);
}

}  // namespace

TEST(Fen, StartPosition) {
    const Board board;
    EXPECT_EQ(placement(board), START_PLACEMENT);
    EXPECT_EQ(board.colorPieceCount[WHITE] + board.colorPieceCount[BLACK], 32);
    // Bare kings give 20000 a side in the placement test below, so the other fifteen pieces
    // account for 4100.
    EXPECT_EQ(board.material[WHITE], 24100);
    EXPECT_EQ(board.material[BLACK], 24100);
    // The phase runs upwards as pieces disappear: 0 with the full set, 30 with only the two kings.
    EXPECT_EQ(board.gamePhase, 0);
    // Rights are two bits per colour: 1 for the king side, 2 for the queen side, 3 for both.
    EXPECT_EQ(board.castleRights[WHITE], 3);
    EXPECT_EQ(board.castleRights[BLACK], 3);
    EXPECT_FALSE(board.hasCastled[WHITE] || board.hasCastled[BLACK]);
    EXPECT_EQ(board.enPassant, NONE);
    EXPECT_EQ(board.sideToMove, WHITE);
    EXPECT_EQ(board.moveCounter, 1);
    EXPECT_EQ(board.fiftyMoveCounter, 0);
    EXPECT_TRUE(consistentBoard(board));
}

// The groups are taken from the eighth rank down, but each one from its last character to its
// first, while a single square counter falls from 63. In "7k/K/8/..." the k lands on 63 (h8), the
// 7 skips 62 to 56, and K lands on 55, which is h7 and not a7.
TEST(Fen, PlacementIsReadFromH8DownwardsWithOneCounter) {
    struct Case {
        const char* fen;
        const char* expected;
    };
    // In the case with eight nines the digits are consumed before the k to their left. They use up
    // all 64 squares, so neither king is written. A board without kings is therefore accepted and
    // must still pass consistentBoard.
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1",
         "....k.../......../......../......../......../......../......../....K..."},
        // A letter that names no piece still takes its square.
        {"kx6/8/8/8/8/8/8/6XK w - - 0 1",
         "k......./......../......../......../......../......../......../.......K"},
        // Other characters take no square.
        {"k-7/8/8/8/8/8/8/7+K w - - 0 1",
         "k......./......../......../......../......../......../......../.......K"},
        // One counter over the whole text: a short rank lets the next one start early.
        {"7k/K/8/8/8/8/8/8 w - - 0 1",
         ".......k/.......K/......../......../......../......../......../........"},
        // Past a1: the squares off the board are skipped, nothing is written for them.
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/QQQQQQQQ w KQkq - 0 1",
         "rnbqkbnr/pppppppp/......../......../......../......../PPPPPPPP/RNBQKBNR"},
        {"k99999999/K7 w - - 0 1",
         "......../......../......../......../......../......../......../........"},
        {"8/8/8/8/8/8/8/8/8/8/K7/k7 w - - 0 1",
         "......../......../......../......../......../......../......../........"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        const Board board = boardFromFen(c.fen);
        EXPECT_EQ(placement(board), c.expected);
        EXPECT_TRUE(consistentBoard(board));
    }
    // The extra group changes nothing at all, so the key is the start position's.
    EXPECT_EQ(boardFromFen(cases[4].fen).key, Board().key);

    const Board twoKings = boardFromFen(cases[0].fen);
    EXPECT_EQ(twoKings.gamePhase, 30);
    EXPECT_EQ(twoKings.material[WHITE], 20000);

    // Eighty queens on one rank: the first 64 fill the board from h8, the rest fall off it.
    const Board crowded = boardFromFen(std::string(80, 'Q') + " w - - 0 1");
    // One piece type fills the whole board, far above the nine queens a side can have in a real
    // game, so the count per piece has to be able to reach 64.
    EXPECT_EQ(crowded.pieceCount[WHITE_QUEEN], 64);
    EXPECT_EQ(crowded.colorBitboards[WHITE], ALL_SQUARES);
    EXPECT_TRUE(consistentBoard(crowded));
}

// Only the letter w selects White; an unknown letter and a missing field both give Black.
TEST(Fen, SideToMove) {
    EXPECT_EQ(boardFromFen("4k3/8/8/8/8/8/8/4K3 w").sideToMove, WHITE);
    EXPECT_EQ(boardFromFen("4k3/8/8/8/8/8/8/4K3 b").sideToMove, BLACK);
    EXPECT_EQ(boardFromFen("4k3/8/8/8/8/8/8/4K3 x").sideToMove, BLACK);
    EXPECT_EQ(boardFromFen("4k3/8/8/8/8/8/8/4K3").sideToMove, BLACK);
}

// Absent fields do not fall back to the start position's values. Kings and rooks are all at home,
// yet no castling right is granted, and moveCounter is 0 rather than 1.
TEST(Fen, MissingFieldsReadAsEmpty) {
    const Board board = boardFromFen("r3k2r/8/8/8/8/8/8/R3K2R w");
    EXPECT_EQ(board.sideToMove, WHITE);
    EXPECT_EQ(board.castleRights[WHITE], 0);
    EXPECT_EQ(board.castleRights[BLACK], 0);
    EXPECT_EQ(board.enPassant, NONE);
    EXPECT_EQ(board.fiftyMoveCounter, 0);
    EXPECT_EQ(board.moveCounter, 0);
    EXPECT_TRUE(consistentBoard(board));
}

// A right needs both its letter and the pieces, the own king on its e-file home and the own rook
// in the corner. "Kq" gives White 1 and Black 2. With a white rook on h8, Black is left with 2,
// because the rook's colour counts as well.
TEST(Fen, CastlingFieldByLetterAndByPiecesAtHome) {
    struct Case {
        const char* fen;
        int white, black;
    };
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 3, 3},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1", 1, 2},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Qk - 0 1", 2, 1},
        {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", 0, 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R w kq - 0 1", 0, 3},
        // Found by substring: "KQ" is not in "QK", so only the king side is read.
        {"r3k2r/8/8/8/8/8/8/R3K2R w QKqk - 0 1", 1, 1},
        {"r3k2r/8/8/8/8/8/8/R3K2R w xyz - 0 1", 0, 0},
        // Stale rights (a king or rook not at home) are dropped.
        {"r3k2r/8/8/8/8/8/8/R3K3 w KQkq - 0 1", 2, 3},
        {"r3k2r/8/8/8/8/8/8/4K2R w KQkq - 0 1", 1, 3},
        {"r3k2r/8/8/8/8/8/8/R4K1R w KQkq - 0 1", 0, 3},
        {"1r2k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 3, 1},
        {"r3k2R/8/8/8/8/8/8/R3K3 w KQkq - 0 1", 2, 2},
        {"r2k3r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 3, 0},
        {"r3K2r/8/8/8/8/8/8/R3k2R w KQkq - 0 1", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        const Board board = boardFromFen(c.fen);
        EXPECT_EQ(board.castleRights[WHITE], c.white);
        EXPECT_EQ(board.castleRights[BLACK], c.black);
        EXPECT_TRUE(consistentBoard(board));
    }
}

// enPassant holds the square of the pawn that made the double step, while FEN names the square it
// passed over. The pawn stands 8 below the named square with White to move and 8 above it with
// Black to move: d6 (43) gives 35, D5, and e3 (20) gives 28, E4. No enemy pawn has to be ready to
// capture, as the first case shows.
TEST(Fen, EnPassantFieldNeedsTheRightRankAndThePawn) {
    struct Case {
        const char* fen;
        Square expected;
    };
    // With White to move h1 (7) would lead to -1, and with Black to move a8 (56) would lead to 64.
    // The rank must therefore be ruled out before the pawn's square is looked up on the board.
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", E4},
        {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", D5},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", NONE},
        // The side to move does not fit the rank.
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e3 0 1", NONE},
        {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR b KQkq d6 0 2", NONE},
        {"4k3/8/8/8/8/4p3/8/4K3 w - e4 0 1", NONE},
        {"4k3/8/3P4/8/8/8/8/4K3 b - d5 0 1", NONE},
        // Squares whose pawn square would lie off the board.
        {"4k3/8/8/8/8/8/8/4K3 w - h1 0 1", NONE},
        {"4k3/8/8/8/8/8/8/4K3 b - a8 0 1", NONE},
        // No pawn of the opponent in front of the named square.
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq d3 0 1", NONE},
        {"rnbqkbnr/pppppppp/8/8/4N3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", NONE},
        {"rnbqkbnr/pppppppp/8/8/4p3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", NONE},
        // Not a square name.
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e 0 1", NONE},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e9 0 1", NONE},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq i3 0 1", NONE},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq E3 0 1", NONE},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq 33 0 1", NONE},
        // The named square is occupied: no double step passed over it.
        {"4k3/8/4K3/3Pp3/8/8/8/8 w - e6 0 1", NONE},
        {"4k3/8/4n3/3Pp3/8/8/8/4K3 w - e6 0 1", NONE},
        // a-file and h-file pawns, where a wrong offset would leave the board's edge.
        {"4k3/8/8/8/7P/8/8/4K3 b - h3 0 1", H4},
        {"4k3/8/8/p7/8/8/8/4K3 w - a6 0 1", A5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        const Board board = boardFromFen(c.fen);
        EXPECT_EQ(board.enPassant, c.expected);
        EXPECT_TRUE(consistentBoard(board));
    }
}

TEST(Fen, CountersReadLeadingDigits) {
    struct Case {
        const char* counters;
        int fifty, moves;
    };
    // Each number ends at its first other character, so "12abc" reads as 12, and a field that
    // starts with no digit, or is absent, reads as 0.
    const Case cases[] = {
        {"0 1", 0, 1},       {"7 42", 7, 42},     {"12abc 7z", 12, 7}, {"x y", 0, 0},
        {"- -", 0, 0},       {"", 0, 0},          {"3", 3, 0},         {"99 5000", 99, 5000},
        {"0 1023", 0, 1023}, {"0 1024", 0, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counters);
        const Board board = boardFromFen(std::string("4k3/8/8/8/8/8/8/4K3 w - - ") + c.counters);
        EXPECT_EQ(board.fiftyMoveCounter, c.fifty);
        EXPECT_EQ(board.moveCounter, c.moves);
        // Reading a position also stores its key under its own counter, which gives repetition
        // detection its first entry.
        EXPECT_EQ(board.historyAt(board.moveCounter), board.key);
    }
    // Numbers beyond an int saturate; 2^32 and 2^64 would wrap around to 0.
    const Board huge = boardFromFen("4k3/8/8/8/8/8/8/4K3 w - - 4294967296 18446744073709551616");
    // The bound leaves the exact saturation value open and only excludes a wrapped or negative
    // counter.
    EXPECT_GE(huge.fiftyMoveCounter, 1000000000);
    EXPECT_GE(huge.moveCounter, 1000000000);
    EXPECT_TRUE(huge.isDraw());
}

TEST(Fen, ReadingReplacesEverything) {
    Board board;
    MoveBackup backup;
    board.makeMove(Move{E2, E4, EMPTY, 0, QUIET}, backup);
    board.makeMove(Move{E8, E7, EMPTY, 0, UNSCORED}, backup);
    // The board has already been played on, so a field that setFen failed to reset would differ
    // from the fresh Board.
    board.setFen(START_FEN);
    EXPECT_TRUE(sameBoard(Board(), board));
}

// A game may run past the key history, and a FEN may give any full-move number: the history
// is a ring, so repetition detection keeps working at every move counter.
TEST(GameLength, RepetitionIsFoundAtAnyMoveCounter) {
    // Four plies from 1020 end exactly on 1024, those from 1021 and 1023 cross it, and the larger
    // numbers start well past it.
    const int fullMoveNumbers[] = {0, 1, 1020, 1021, 1023, 1024, 5000, 1000000};
    // Both knights go out and back without a capture, a pawn move or a lost castling right, so the
    // fourth ply restores the first key with the same side to move. isDraw reports this second
    // occurrence already, without waiting for a third.
    const Move shuffle[] = {{G1, F3, EMPTY, 0, UNSCORED},
                            {G8, F6, EMPTY, 0, UNSCORED},
                            {F3, G1, EMPTY, 0, UNSCORED},
                            {F6, G8, EMPTY, 0, UNSCORED}};
    for (int n : fullMoveNumbers) {
        SCOPED_TRACE(n);
        Board board = boardFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 " +
                                   std::to_string(n));
        const Board before = board;
        MoveBackup backups[4];
        for (int i = 0; i < 4; ++i) {
            EXPECT_FALSE(board.isDraw()) << "after " << i << " plies";
            board.makeMove(shuffle[i], backups[i]);
            EXPECT_TRUE(consistentBoard(board));
        }
        EXPECT_EQ(board.moveCounter, n + 4);
        EXPECT_TRUE(board.isDraw());
        // Each backup belongs to one ply, so the moves have to be taken back in reverse order.
        for (int i = 3; i >= 0; --i) board.unmakeMove(backups[i]);
        EXPECT_TRUE(sameBoard(before, board));
    }
}

TEST(GameLength, GameOfMoreThan1023PliesStillSeesRepetitions) {
    // Blocks of 96 knight plies, each closed by a pawn move of both sides so that the
    // fifty-move rule never applies.
    const char* pawnPairs[] = {"a2a3 a7a6", "b2b3 b7b6", "c2c3 c7c6", "d2d3 d7d6",
                               "e2e3 e7e6", "h2h3 h7h6", "a3a4 a6a5", "c3c4 c6c5",
                               "d3d4 d6d5", "e3e4 e6e5", "h3h4 h6h5"};
    std::string game;
    for (const char* pair : pawnPairs) {
        // 24 rounds of 4 plies make 96, under the 100 plies of the fifty-move rule, and the pawn
        // pair brings a block to 98. All the pawn moves are single steps, so no en-passant square
        // arises.
        for (int i = 0; i < 24; ++i) game += "g1f3 g8f6 f3g1 f6g8 ";
        game += pair;
        game += ' ';
    }
    Board board;
    board.applyMoves(game);
    // Reaching 1079 also shows that applyMoves plays on through the repeated positions inside
    // every block instead of stopping at a draw.
    ASSERT_EQ(board.moveCounter, 1 + 11 * 98);
    ASSERT_EQ(board.fiftyMoveCounter, 0);
    EXPECT_TRUE(consistentBoard(board));
    EXPECT_TRUE(reachedPosition(board,
                                "rnbqkbnr/5pp1/1p6/p1ppp2p/P1PPP2P/1P6/5PP1/RNBQKBNR w "
                                "KQkq - 0 " +
                                    std::to_string(board.moveCounter)));

    // applyMoves begins again from the start position, so the whole game is passed once more. The
    // last pawn move created a new position, which recurs only when both knights are home again,
    // at the fourth ply.
    board.applyMoves(game + "g1f3 g8f6 f3g1");
    EXPECT_FALSE(board.isDraw());
    board.applyMoves(game + "g1f3 g8f6 f3g1 f6g8");
    EXPECT_TRUE(board.isDraw());
    EXPECT_EQ(board.fiftyMoveCounter, 4);
}

TEST(ApplyMoves, PlaysFromTheStartPositionWhateverTheBoardHeld) {
    // The final 3 is the starting 1 plus two plies.
    const std::string afterE4E5 = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 3";
    for (const char* moves : {"e2e4 e7e5", "  e2e4    e7e5  ", "e2e4 e7e5 "}) {
        SCOPED_TRACE(moves);
        Board board = boardFromFen("4k3/8/8/8/8/8/8/4K3 b - - 12 40");
        board.applyMoves(moves);
        EXPECT_TRUE(reachedPosition(board, afterE4E5));
        // reachedPosition copies the earlier keys from the played board and so can't judge them;
        // they are compared here with positions read independently.
        EXPECT_EQ(board.historyAt(1), Board().key);
        EXPECT_EQ(board.historyAt(2),
                  boardFromFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1").key);
    }
    // A list without moves still resets the board to the start position.
    for (const char* nothing : {"", " ", "   "}) {
        Board board = boardFromFen("4k3/8/8/8/8/8/8/4K3 b - - 12 40");
        board.applyMoves(nothing);
        EXPECT_TRUE(sameBoard(Board(), board)) << "'" << nothing << "'";
    }
}

// A promotion is legal only with its piece, in lower case; without one the list ends there.
TEST(ApplyMoves, FifthCharacterChoosesThePromotionPiece) {
    struct Case {
        const char* suffix;
        Piece expected;
    };
    // Eight plies bring the white pawn to b7 with the black rook still on a8. The ninth captures
    // it and needs the suffix.
    const std::string white = "a2a4 b7b5 a4b5 a7a6 b5a6 c8b7 a6b7 b8c6 b7a8";
    const Case whiteCases[] = {{"q", WHITE_QUEEN},  {"r", WHITE_ROOK}, {"b", WHITE_BISHOP},
                               {"n", WHITE_KNIGHT}, {"Q", BLACK_ROOK}, {"x", BLACK_ROOK},
                               {"", BLACK_ROOK}};
    for (const Case& c : whiteCases) {
        SCOPED_TRACE(c.suffix);
        Board board;
        // The refused move is a view into the list, which must outlive it.
        const std::string moves = white + c.suffix;
        const PlayedMoves played = board.applyMoves(moves);
        // A black rook left on a8 means the move was refused: 8 plies count as played, White is
        // still to move, and refused holds the token with its suffix.
        const bool promoted = c.expected != BLACK_ROOK;
        EXPECT_EQ(board.squareToPiece[A8], c.expected);
        EXPECT_EQ(board.sideToMove, promoted ? BLACK : WHITE);
        EXPECT_EQ(played.played, promoted ? 9 : 8);
        EXPECT_EQ(played.refused, promoted ? "" : "b7a8" + std::string(c.suffix));
        EXPECT_TRUE(consistentBoard(board));
    }
    // The tenth ply captures the white queen on d1. The same lower-case letters must now give
    // black pieces, and after the refused N the queen is still there.
    const std::string black = "a2a3 b7b5 a3a4 b5a4 b2b3 a4b3 c1b2 b3c2 b1a3 c2d1";
    const Case blackCases[] = {{"q", BLACK_QUEEN},
                               {"r", BLACK_ROOK},
                               {"b", BLACK_BISHOP},
                               {"n", BLACK_KNIGHT},
                               {"N", WHITE_QUEEN}};
    for (const Case& c : blackCases) {
        SCOPED_TRACE(c.suffix);
        Board board;
        board.applyMoves(black + c.suffix);
        EXPECT_EQ(board.squareToPiece[D1], c.expected);
        EXPECT_TRUE(consistentBoard(board));
    }
}

TEST(ApplyMoves, TokenNamingNoSquaresEndsTheList) {
    // The second token is in turn too short, off the board by rank, off it by file, in upper case,
    // and twice has its letters and digits in the wrong order. The move before it stays played.
    const char* lists[] = {"e2e4 e7 g1f3",   "e2e4 e7e9 g1f3", "e2e4 i7i5 g1f3",
                           "e2e4 E7E5 g1f3", "e2e4 ee77 g1f3", "e2e4 7e5e g1f3"};
    Board afterE4;
    afterE4.applyMoves("e2e4");
    for (const char* list : lists) {
        SCOPED_TRACE(list);
        Board board;
        board.applyMoves(list);
        EXPECT_TRUE(sameBoard(afterE4, board));
    }
    Board board;
    board.applyMoves("e2");
    EXPECT_TRUE(sameBoard(Board(), board));
}

TEST(MoveText, CoordinatesAndLowerCasePromotionLetter) {
    struct Case {
        Move move;
        const char* text;
    };
    // Plain numbers work like the names: 52 = 6 * 8 + 4 is e7 and 11 = 1 * 8 + 3 is d2. The
    // promotion letter is lower case for both colours, castling is written as the king's move, and
    // NONE on either side gives an empty text. Legality is not checked, as a1h8 shows.
    const Case cases[] = {
        {{E2, E4, EMPTY, 0, QUIET}, "e2e4"},
        {{E1, G1, EMPTY, 0, CASTLING}, "e1g1"},
        {{52, 60, 4, 0, 4}, "e7e8q"},
        {{11, 4, 8, 0, 3}, "d2e1b"},
        {{A7, B8, WHITE_KNIGHT, 0, CAPTURE_PROMOTION}, "a7b8n"},
        {{H2, H1, BLACK_ROOK, 0, PROMOTION}, "h2h1r"},
        {{A1, H8, EMPTY, 0, UNSCORED}, "a1h8"},
        {emptyMove, ""},
        {{E2, NONE, EMPTY, 0, QUIET}, ""},
        {{NONE, E4, EMPTY, 0, QUIET}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Board::moveToText(c.move), c.text);
}

TEST(Diagram, PrefixedRanksFromEightDownToOne) {
    const std::string diagram =
        boardFromFen("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 3")
            .boardDiagram("info ");
    const std::string rule = "info __________________________________";
    // The prefix stands on every line, including the rules and the row of file letters, and a rule
    // precedes each rank as well as that last row.
    const std::vector<std::string> expected = {
        rule, "info 8| r | n | b | q | k | b | n | r |",
        rule, "info 7| p | p | p | p |   | p | p | p |",
        rule, "info 6|   |   |   |   |   |   |   |   |",
        rule, "info 5|   |   |   |   | p |   |   |   |",
        rule, "info 4|   |   |   |   | P |   |   |   |",
        rule, "info 3|   |   |   |   |   |   |   |   |",
        rule, "info 2| P | P | P | P |   | P | P | P |",
        rule, "info 1| R | N | B | Q | K | B | N | R |",
        rule, "info     a   b   c   d   e   f   g   h ",
    };
    EXPECT_EQ(splitLines(diagram), expected);
}
