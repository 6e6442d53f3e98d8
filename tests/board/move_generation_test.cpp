/*
 * Checks which moves the generators produce, in what order and with which record, and that the
 * move list holds up at its limit. Generators write through a MoveIterator, and small helpers turn
 * their output into vectors or texts for comparison. Since they may offer moves that leave the
 * king in check, legal moves are found by making each one on a copy and asking isNotLegal. Fixed
 * positions pin single rules, while walks over the EPD positions compare the partial generators
 * with the full ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/board_test_support.h"
#include "tools/plain_perft.h"

using namespace tessovar;
using namespace tessovar::test;

namespace {

// Keeps the generator's order, for tests where the order itself is the point. Where it does not
// matter, the tests compare through moveTexts instead.
std::vector<std::string> textsInOrder(const std::vector<Move>& moves) {
    std::vector<std::string> texts;
    for (const Move& m : moves) texts.push_back(Board::moveToText(m));
    return texts;
}

bool contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The targets limit ordinary captures only; an en-passant capture is produced whatever they are.
std::vector<Move> pawnCaptures(const Board& board, Bitboard targets) {
    return generatedMoves(
        [&](MoveIterator& it) { board.generatePawnCaptures(it, board.sideToMove, targets); });
}

// Callers pass positions where the side to move is in check. The result may still hold illegal
// moves, so most tests send it through legalOnly.
std::vector<Move> evasions(const Board& board) {
    return generatedMoves([&](MoveIterator& it) { board.generateEvasions(it, board.sideToMove); });
}

// Makes and unmakes on a private copy, so the caller's board stays untouched, and keeps the order
// of the input.
std::vector<Move> legalOnly(const Board& board, const std::vector<Move>& moves) {
    Board copy = board;
    std::vector<Move> legal;
    for (const Move& m : moves) {
        MoveBackup backup;
        copy.makeMove(m, backup);
        if (!copy.isNotLegal()) legal.push_back(m);
        copy.unmakeMove(backup);
    }
    return legal;
}

}  // namespace

TEST(MoveGeneration, StartPositionInGenerationOrder) {
    const std::vector<Move> moves = allMoves(Board());
    const std::vector<std::string> expected = {
        "a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4", "d2d3", "d2d4", "e2e3", "e2e4",
        "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4", "b1a3", "b1c3", "g1f3", "g1h3"};
    EXPECT_EQ(textsInOrder(moves), expected);
    // The first sixteen are the two pushes of eight pawns, and pawn pushes come out typed QUIET.
    // The four knight moves stay UNSCORED although they capture nothing either.
    for (std::size_t i = 0; i < moves.size(); ++i)
        EXPECT_EQ(moves[i].type, i < 16 ? QUIET : UNSCORED) << expected[i];
}

// The kind of every generated move decides its record: type, promotion piece and score.
TEST(MoveGeneration, MovesAreTypedByKindAndPromotionsComeQueenRookBishopKnight) {
    // Counted so that the test cannot pass without having met enough of both kinds. A group of
    // four promotion records counts as one.
    long promotions = 0, castlings = 0;
    for (const EpdPosition& position : allEpdPositions()) {
        Board root = boardFromFen(position.fen);
        walkLegalTree(root, 1, [&](Board& board) {
            const std::vector<Move> moves = allMoves(board);
            const Color us = board.sideToMove;
            for (std::size_t i = 0; i < moves.size(); ++i) {
                const Move& m = moves[i];
                SCOPED_TRACE(position.fen + " " + Board::moveToText(m));
                EXPECT_EQ(m.score, 0);
                const Piece piece = board.squareToPiece[m.from];
                ASSERT_EQ(pieceColor[piece], us);
                // A pawn that stays on its file is pushing; one that changes file is capturing.
                const bool straight = m.from % 8 == m.to % 8;
                if (pieceType[piece] == PAWN && (m.to / 8 == 7 || m.to / 8 == 0)) {
                    static constexpr PieceType order[4] = {QUEEN, ROOK, BISHOP, KNIGHT};
                    const std::size_t first = i;
                    for (int k = 0; k < 4; ++k, ++i) {
                        // An assertion here returns from the lambda, which keeps the reads below
                        // within the vector if a group is cut short.
                        ASSERT_LT(i, moves.size());
                        EXPECT_TRUE(moves[i].sameSquares(moves[first]));
                        EXPECT_EQ(moves[i].promotionPiece, makePiece[us][order[k]]);
                        EXPECT_EQ(moves[i].type, straight ? PROMOTION : CAPTURE_PROMOTION);
                    }
                    // The inner loop has already stepped past the group and the outer loop adds
                    // one more. With a group at 8 to 11, i is 12 here, goes back to 11, and the
                    // next round starts at 12.
                    --i;
                    ++promotions;
                    continue;
                }
                EXPECT_EQ(m.promotionPiece, EMPTY);
                if (pieceType[piece] == PAWN)
                    EXPECT_EQ(m.type, straight ? QUIET : UNSCORED);
                else if (pieceType[piece] == KING && std::abs(m.to - m.from) == 2) {
                    // A normal king step changes the square number by 1, 7, 8 or 9, so a
                    // difference of 2, as from e1 to g1, can only be castling.
                    EXPECT_EQ(m.type, CASTLING);
                    ++castlings;
                } else
                    EXPECT_EQ(m.type, UNSCORED);
            }
        });
    }
    EXPECT_GT(promotions, 50);
    EXPECT_GT(castlings, 50);
}

TEST(MoveGeneration, PromotionsCaptureFirstThenPush) {
    const std::vector<std::string> white = {"b7a8q", "b7a8r", "b7a8b", "b7a8n",
                                            "b7b8q", "b7b8r", "b7b8b", "b7b8n"};
    std::vector<std::string> moves =
        textsInOrder(allMoves(boardFromFen("r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1")));
    // Comparing the first eight records also requires the pawn's moves to come before the king's.
    EXPECT_EQ(std::vector<std::string>(moves.begin(), moves.begin() + 8), white);

    const std::vector<std::string> black = {"g2h1q", "g2h1r", "g2h1b", "g2h1n",
                                            "g2g1q", "g2g1r", "g2g1b", "g2g1n"};
    moves = textsInOrder(allMoves(boardFromFen("4k3/8/8/8/8/8/6p1/4K2R b - - 0 1")));
    // Here h1 is the higher square, yet the capture still comes before the push to g1, so the
    // order follows the kind of move and not the destination.
    EXPECT_EQ(std::vector<std::string>(moves.begin(), moves.begin() + 8), black);
}

TEST(MoveGeneration, EnPassantOnlyWhileTheSquareIsSet) {
    // Of the two white pawns only the one on e5 stands beside d5; the one on b5 must not be
    // offered the capture.
    const Board white = boardFromFen("4k3/8/8/1P1pP3/8/8/8/4K3 w - d6 0 1");
    // The square behind the pawn is added whatever the targets are.
    for (Bitboard targets : {white.colorBitboards[BLACK], Bitboard{0}}) {
        const std::vector<std::string> captures = textsInOrder(pawnCaptures(white, targets));
        EXPECT_EQ(captures, std::vector<std::string>{"e5d6"});
    }
    // The same pieces without the FEN field: no black piece stands diagonally ahead of either
    // pawn, so nothing is left to capture.
    const Board noSquare = boardFromFen("4k3/8/8/1P1pP3/8/8/8/4K3 w - - 0 1");
    EXPECT_TRUE(pawnCaptures(noSquare, noSquare.colorBitboards[BLACK]).empty());

    // Two pawns can take the same victim, and the one on the lower square comes first.
    const Board black = boardFromFen("4k3/8/8/8/2pPp3/8/8/4K3 b - d3 0 1");
    EXPECT_EQ(textsInOrder(pawnCaptures(black, black.colorBitboards[WHITE])),
              (std::vector<std::string>{"c4d3", "e4d3"}));
}

// A FEN whose en-passant square holds the mover's own king must not make the pawn beside
// it capture that king: the board would go on without one.
TEST(MoveGeneration, NoMoveLandsOnTheMoversOwnPieceAfterABadEnPassantField) {
    const Board board = boardFromFen("4k3/8/4K3/3Pp3/8/8/8/8 w - e6 0 1");
    for (const Move& m : allMoves(board))
        EXPECT_NE(pieceColor[board.squareToPiece[m.to]], WHITE) << Board::moveToText(m);
    Board copy = board;
    // The five are e6d6, e6f6, e6e5, e6f5 and d5d6. The black king on e8 covers d7, e7 and f7, and
    // the king's own pawn fills d5.
    EXPECT_EQ(plainPerft(copy, 1), 5u);
}

// A piece directly in front stops both steps, since the double step may not jump; one two squares
// ahead stops only the double step. A pawn that has left its starting rank has a single step only.
TEST(MoveGeneration, PawnPushesNeedEmptySquares) {
    struct Case {
        const char* fen;
        std::vector<std::string> pushes;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", {"e2e3", "e2e4"}},
        {"4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1", {}},
        {"4k3/8/8/8/4n3/8/4P3/4K3 w - - 0 1", {"e2e3"}},
        {"4k3/8/8/8/8/4P3/8/4K3 w - - 0 1", {"e3e4"}},
        // Destinations in increasing square order: for black the double step comes first.
        {"4k3/4p3/8/8/8/8/8/4K3 b - - 0 1", {"e7e5", "e7e6"}},
        {"4k3/4p3/4N3/8/8/8/8/4K3 b - - 0 1", {}},
        {"4k3/4p3/8/4N3/8/8/8/4K3 b - - 0 1", {"e7e6"}},
    };
    for (const Case& c : cases) {
        const Board board = boardFromFen(c.fen);
        const std::vector<Move> pushes = generatedMoves([&](MoveIterator& it) {
            board.generatePawnMoves(it, board.sideToMove, ~board.occupied());
        });
        EXPECT_EQ(textsInOrder(pushes), c.pushes) << c.fen;
    }
}

// The bishop on b4 gives check, which rules out both sides. From c4 it covers f1, which the king
// would cross, so only the queen side is left. In the last case the knight on b1 blocks the rook's
// way, though the king never passes that square.
TEST(MoveGeneration, CastlingOnlyWhenAllowedKingSideFirst) {
    struct Case {
        const char* fen;
        std::vector<std::string> castlings;
    };
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {"e1g1", "e1c1"}},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", {"e8g8", "e8c8"}},
        {"r3k2r/8/8/8/1b6/8/8/R3K2R w KQkq - 0 1", {}},
        {"r3k2r/8/8/8/2b5/8/8/R3K2R w KQkq - 0 1", {"e1c1"}},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1", {"e1c1"}},
        {"r3k2r/8/8/8/8/8/8/RN2K2R w KQkq - 0 1", {"e1g1"}},
    };
    for (const Case& c : cases) {
        const Board board = boardFromFen(c.fen);
        const std::vector<Move> castlings = generatedMoves(
            [&](MoveIterator& it) { board.generateCastleMoves(it, board.sideToMove); });
        EXPECT_EQ(textsInOrder(castlings), c.castlings) << c.fen;
        for (const Move& m : castlings) EXPECT_EQ(m.type, CASTLING);
    }
}

// What the search's staged iterator asks for: captures onto the opponent's pieces, then quiet
// moves onto empty squares and castling. Together they must be exactly the full generation.
TEST(MoveGeneration, CaptureAndQuietTargetsSplitAllMoves) {
    for (const EpdPosition& position : allEpdPositions()) {
        Board root = boardFromFen(position.fen);
        walkLegalTree(root, 1, [&](Board& board) {
            const Color us = board.sideToMove;
            // The two target sets share no square and both leave out the mover's own pieces, so a
            // piece move can fall into one stage only.
            const Bitboard enemies = board.colorBitboards[~us], empty = ~board.occupied();
            // Pawns and castling are left out because they belong to one stage or use a different
            // generator in each.
            auto pieces = [&](MoveIterator& it, Bitboard targets) {
                board.generateKnightMoves(it, us, targets);
                board.generateBishopMoves(it, us, targets);
                board.generateRookMoves(it, us, targets);
                board.generateQueenMoves(it, us, targets);
                board.generateKingMoves(it, us, targets);
            };
            const std::vector<Move> captures = generatedMoves([&](MoveIterator& it) {
                board.generatePawnCaptures(it, us, enemies);
                pieces(it, enemies);
            });
            const std::vector<Move> quiet = generatedMoves([&](MoveIterator& it) {
                board.generatePawnMoves(it, us, empty);
                pieces(it, empty);
                board.generateCastleMoves(it, us);
            });
            for (const Move& m : captures) {
                // En passant is the one capture that lands on an empty square. The board stores
                // the victim's square, so the destination is one rank further on: D5 plus 8 is D6
                // for white, and black subtracts 8.
                const bool enPassant =
                    board.enPassant != NONE && m.to == board.enPassant + (us == WHITE ? 8 : -8);
                EXPECT_TRUE((enemies & squareBit[m.to]) || enPassant)
                    << position.fen << " " << Board::moveToText(m);
            }
            for (const Move& m : quiet)
                EXPECT_TRUE(empty & squareBit[m.to]) << position.fen << " " << Board::moveToText(m);
            std::vector<Move> split = captures;
            split.insert(split.end(), quiet.begin(), quiet.end());
            // The stages deliver moves in a different order from the full generation, so the
            // comparison goes through moveTexts.
            EXPECT_EQ(moveTexts(split), moveTexts(allMoves(board))) << position.fen;
        });
    }
}

TEST(Evasions, RookCheckOnTheFileOffersBlocksCaptureAndEveryKingStep) {
    const Board board = boardFromFen("4r2k/8/8/R7/B7/8/8/4K1N1 w - - 0 1");
    ASSERT_TRUE(board.isInCheck());
    const std::vector<Move> moves = evasions(board);
    // The knight and the rook block on the file, the bishop takes the checking rook, and then the
    // king's steps follow. Stepping to e2 stays on the rook's file, so eight moves are offered and
    // seven are legal.
    EXPECT_EQ(textsInOrder(moves), (std::vector<std::string>{"g1e2", "a4e8", "a5e5", "e1d1", "e1f1",
                                                             "e1d2", "e1e2", "e1f2"}));
    EXPECT_EQ(moveTexts(legalOnly(board, moves)),
              (std::vector<std::string>{"a4e8", "a5e5", "e1d1", "e1d2", "e1f1", "e1f2", "g1e2"}));
}

TEST(Evasions, SquaresBehindTheKingAreOfferedAndThenRejected) {
    const Board board = boardFromFen("4r2k/8/8/8/4K3/8/8/R7 w - - 0 1");
    const std::vector<std::string> offered = textsInOrder(evasions(board));
    // e1 is on the checking rook's file but behind the king, so a rook there blocks nothing. The
    // generator still offers it, and making the move is what rules it out.
    EXPECT_TRUE(contains(offered, "a1e1"));
    const std::vector<std::string> legal = moveTexts(legalOnly(board, evasions(board)));
    // Only steps off the e-file remain; e3 and e5 are still in the rook's line.
    EXPECT_EQ(legal, (std::vector<std::string>{"e4d3", "e4d4", "e4d5", "e4f3", "e4f4", "e4f5"}));
}

TEST(Evasions, PawnAndKnightChecksAndEnPassantOfTheCheckingPawn) {
    // The pawn that has just double-stepped gives check; taking it en passant answers it.
    const Board board = boardFromFen("8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1");
    ASSERT_TRUE(board.isInCheck());
    const std::vector<std::string> legal = moveTexts(legalOnly(board, evasions(board)));
    // This capture lands on d3 while the checking pawn stands on d4, so a filter on the checker's
    // own square alone would lose it.
    EXPECT_TRUE(contains(legal, "e4d3"));
    EXPECT_TRUE(contains(legal, "c5d4"));
    EXPECT_EQ(legal, moveTexts(legalMoves(board)));

    const Board knight = boardFromFen("4k3/8/3N4/8/8/8/8/1r2K3 b - - 0 1");
    ASSERT_TRUE(knight.isInCheck());
    // A knight's check cannot be blocked and the rook on b1 cannot reach d6, so only king steps
    // can answer it.
    EXPECT_EQ(moveTexts(legalOnly(knight, evasions(knight))), moveTexts(legalMoves(knight)));
}

// In every position in check three plies into the perft trees, the evasion generator leads
// to the same legal moves as the full generation.
TEST(Evasions, SameLegalMovesAsFullGenerationInEveryCheck) {
    long checks = 0;
    int failures = 0;
    for (const EpdPosition& position : allEpdPositions()) {
        Board root = boardFromFen(position.fen);
        walkLegalTree(root, 3, [&](Board& board) {
            // Leaves the callback for this position only; the walk goes on.
            if (!board.isInCheck()) return;
            ++checks;
            const std::vector<Move> offered = evasions(board);
            // Four promotion entries share their squares, so compare whole records.
            bool repeatedRecord = false;
            for (std::size_t i = 0; i < offered.size() && !repeatedRecord; ++i)
                for (std::size_t j = i + 1; j < offered.size(); ++j)
                    if (offered[i].sameSquares(offered[j]) &&
                        offered[i].promotionPiece == offered[j].promotionPiece)
                        repeatedRecord = true;
            // failures goes up only when one of the two conditions holds, and messages stop after
            // the third.
            if ((moveTexts(legalOnly(board, offered)) != moveTexts(legalMoves(board)) ||
                 repeatedRecord) &&
                ++failures <= 3)
                ADD_FAILURE() << "evasions differ below " << position.fen;
        });
    }
    EXPECT_EQ(failures, 0);
    // Makes sure the walk really reached many checks, since positions without one are skipped.
    EXPECT_GT(checks, 5000);
}

TEST(MoveListCapacity, PositionWith218LegalMovesFitsCompletely) {
    const Board board = boardFromFen("R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1");
    const std::vector<Move> moves = allMoves(board);
    EXPECT_EQ(moves.size(), 218u);
    std::vector<std::string> texts = moveTexts(moves);
    // adjacent_find sees only neighbours, so it needs the sorted texts of moveTexts to find a
    // repeated move.
    EXPECT_EQ(std::adjacent_find(texts.begin(), texts.end()), texts.end());
    EXPECT_EQ(legalMoves(board).size(), 218u);
}

// Twenty-eight queens round the edge reach each of the 36 inner squares from eight
// directions: 288 moves for a list of 256. The rest must be dropped, not written behind it.
TEST(MoveListCapacity, MalformedPositionWithMoreMovesThanTheListIsCutOff) {
    const Board board = boardFromFen("QQQQQQQQ/Q6Q/Q6Q/Q6Q/Q6Q/Q6Q/Q6Q/QQQQQQQQ w - - 0 1");
    int reachable = 0;
    // popLowest takes one queen out of the set each round, so the loop ends when the set is empty.
    for (Bitboard queens = board.pieceBitboards[WHITE_QUEEN]; queens;) {
        const Square s = popLowest(queens);
        // Joins the queen's two kinds of lines and removes squares held by white. Adding up per
        // queen counts moves, not distinct squares.
        reachable += popCount((referenceSlide(s, board.occupied(), false) |
                               referenceSlide(s, board.occupied(), true)) &
                              ~board.colorBitboards[WHITE]);
    }
    // Confirms that the position really asks for 32 moves more than the list can hold.
    ASSERT_EQ(reachable, 288);

    // The guard bytes follow the list directly, so a write past its end changes them. Their fill
    // value is not zero, so stray zeros would show as well.
    struct Guarded {
        MoveList list;
        unsigned char guard[1024];
    };
    auto g = std::make_unique<Guarded>();
    std::fill(std::begin(g->guard), std::end(g->guard), 0x5a);
    MoveIterator it(g->list);
    board.generateAllMoves(it, WHITE);
    // The size has to stop at the capacity and not go on counting the dropped moves.
    EXPECT_EQ(g->list.size, MoveList::MAX_MOVES);
    for (const Move& m : g->list.moves) {
        // Each slot has to hold a real move. One left with equal squares would fail, as no square
        // is both a queen's and empty.
        ASSERT_EQ(board.squareToPiece[m.from], WHITE_QUEEN);
        ASSERT_EQ(board.squareToPiece[m.to], EMPTY);
    }
    for (unsigned char c : g->guard) ASSERT_EQ(c, 0x5a);
}
