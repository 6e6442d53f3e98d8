#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "support/evaluation.h"

using namespace tessovar;
using tessovar::test::boardFromFen;
using tessovar::test::evaluator;

namespace {

struct ExchangeCase {
    const char* what;
    const char* placement;
    Square from;
    Square to;
    int expected;
};

// White to capture in every placement; kings stand on a1 and h8, out of the exchange.
const ExchangeCase exchangeExamples[] = {
    {"pawn takes an undefended pawn", "7k/8/8/3p4/4P3/8/8/K7", E4, D5, 100},
    {"knight takes a pawn defended by a pawn", "7k/8/4p3/3p4/8/2N5/8/K7", C3, D5, -220},
    {"queen takes a pawn defended by a pawn", "7k/8/4p3/3p4/8/8/8/K2Q4", D1, D5, -900},
    // The queen joins through the x-ray once the rook has left d2; White does best to stop
    // after the pawn takes back.
    {"rook with queen behind takes a defended knight", "3r3k/8/4p3/3n4/8/8/3R4/K2Q4", D2, D5, -180},
    {"rook with rook behind takes an undefended rook", "7k/8/8/3r4/8/8/3R4/K2R4", D2, D5, 500},
    {"rook takes a pawn defended by a bishop", "7k/8/2b5/3p4/8/8/8/K2R4", D1, D5, -400},
    // The g8 rook stands on a diagonal to d5: not an attacker at first, but it joins through
    // the x-ray step after the first capture, whatever its kind.
    {"rook takes a knight, rook on the diagonal behind", "6rk/8/8/3n4/8/8/8/K2R4", D1, D5, -180},
    {"capture on an empty square (en passant)", "7k/8/8/3pP3/8/8/8/K7", E5, D6, 0},
    {"capture of the king", "7k/8/8/8/8/8/8/K6R", H1, H8, 10000},
};

// The same position with the colours exchanged and the board turned over.
std::string mirroredPlacement(const std::string& placement) {
    std::vector<std::string> ranks;
    std::size_t start = 0;
    for (std::size_t slash; (slash = placement.find('/', start)) != std::string::npos;
         start = slash + 1)
        ranks.push_back(placement.substr(start, slash - start));
    ranks.push_back(placement.substr(start));
    std::string mirrored;
    for (auto rank = ranks.rbegin(); rank != ranks.rend(); ++rank) {
        if (!mirrored.empty()) mirrored += '/';
        for (char c : *rank)
            mirrored += std::isupper(static_cast<unsigned char>(c))
                            ? static_cast<char>(std::tolower(static_cast<unsigned char>(c)))
                            : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return mirrored;
}

// The value belongs to the side whose piece moves, whichever side the board says is to move,
// so every example is checked with both sides to move and with Black as the capturer.
TEST(StaticExchange, ExamplesForEitherCapturerAndSideToMove) {
    for (const ExchangeCase& c : exchangeExamples) {
        for (bool mirrored : {false, true}) {
            const std::string placement =
                mirrored ? mirroredPlacement(c.placement) : std::string(c.placement);
            const Move move{mirrored ? c.from ^ 56 : c.from, mirrored ? c.to ^ 56 : c.to, EMPTY, 0,
                            UNSCORED};
            for (const char* side : {" w - - 0 1", " b - - 0 1"}) {
                const Board board = boardFromFen(placement + side);
                EXPECT_EQ(evaluator().staticExchange(board, move), c.expected)
                    << c.what << (mirrored ? ", colours exchanged" : "") << ", " << placement
                    << side;
            }
        }
    }
}

// 36 pieces bear on e4: four knights of each colour on the knight squares, and queens on every
// square of the lines through e4 (White on the rank and file, Black on the diagonals). The
// exchange runs until one side has nothing left, 34 recaptures deep, beyond what 32 pieces
// could need. Knights go first, then queens; whoever makes the last capture wins, so White
// keeps the pawn with one attacker more and loses its knight for it with one fewer.
TEST(StaticExchange, ExchangeLongerThanAGameCanHold) {
    const Move knightTakes{C3, E4, EMPTY, 0, UNSCORED};
    const Board whiteHasMore =
        boardFromFen("q3Q3/1q2Q2q/2qnQnq1/2nqQqn1/QQQQpQQQ/2NqQqN1/2qNQNq1/1q2Q2q w - - 0 1");
    ASSERT_EQ(whiteHasMore.colorPieceCount[WHITE], 18);
    ASSERT_EQ(whiteHasMore.colorPieceCount[BLACK], 18);
    EXPECT_EQ(evaluator().staticExchange(whiteHasMore, knightTakes), 100);

    // The queen on e1 changes sides; it joins once the white queens on e2 and e3 have gone.
    const Board blackHasMore =
        boardFromFen("q3Q3/1q2Q2q/2qnQnq1/2nqQqn1/QQQQpQQQ/2NqQqN1/2qNQNq1/1q2q2q w - - 0 1");
    EXPECT_EQ(evaluator().staticExchange(blackHasMore, knightTakes), -220);
}

// Text from outside can name a move from an empty square; nothing moves, so nothing is won.
TEST(StaticExchange, MoveFromAnEmptySquareWinsNothing) {
    const Board board = boardFromFen("7k/8/8/3p4/8/8/8/K7 w - - 0 1");
    EXPECT_EQ(evaluator().staticExchange(board, Move{E4, D5, EMPTY, 0, UNSCORED}), 0);
}

}  // namespace

namespace {

// The exchange as the plain rule reads: after every capture, every bishop, rook or queen not
// seen yet that stands in either line of sight of the target square joins, whatever the kind
// of the line. Slow, and independent of any shortcut the engine takes.
int referenceExchange(const Board& board, const Move& move) {
    const Square to = move.to;
    const Piece captured = board.squareToPiece[to];
    if (captured == EMPTY) return 0;
    if (pieceType[captured] == KING) return 10000;
    Piece attacker = board.squareToPiece[move.from];
    if (attacker == EMPTY) return 0;
    const Bitboard* p = board.pieceBitboards;
    const Bitboard diagonal = p[WHITE_BISHOP] | p[BLACK_BISHOP] | p[WHITE_QUEEN] | p[BLACK_QUEEN];
    const Bitboard straight = p[WHITE_ROOK] | p[BLACK_ROOK] | p[WHITE_QUEEN] | p[BLACK_QUEEN];
    Bitboard occupied = board.occupied();
    Bitboard attackers = (knightAttacks[to] & (p[WHITE_KNIGHT] | p[BLACK_KNIGHT])) |
                         (kingAttacks[to] & (p[WHITE_KING] | p[BLACK_KING])) |
                         (bishopAttacks(to, occupied) & diagonal) |
                         (rookAttacks(to, occupied) & straight) |
                         (pawnMoveTable[BLACK][to] & ~fileRay[to] & p[WHITE_PAWN]) |
                         (pawnMoveTable[WHITE][to] & ~fileRay[to] & p[BLACK_PAWN]);
    Bitboard seen = squareBit[move.from];
    Square from = move.from;
    Color side = ~pieceColor[attacker];
    std::vector<int> gain{pieceValue[captured]};
    for (;;) {
        seen |= attackers;
        gain.push_back(pieceValue[attacker] - gain.back());
        attackers &= ~squareBit[from];
        occupied &= ~squareBit[from];
        attackers |= (bishopAttacks(to, occupied) | rookAttacks(to, occupied)) &
                     (diagonal | straight) & ~seen;
        Bitboard next = 0;
        for (int type = PAWN; type <= KING && !next; ++type) {
            next = attackers & p[makePiece[side][type]];
            if (next) attacker = makePiece[side][type];
        }
        if (!next) break;
        from = lowestSquare(next);
        side = ~side;
    }
    for (std::size_t i = gain.size() - 2; i > 0; --i) gain[i - 1] = std::min(gain[i - 1], -gain[i]);
    return gain[0];
}

void compareExchanges(Board& board, int depth, int& compared) {
    MoveIterator it;
    board.generateAllMoves(it, board.sideToMove);
    for (std::uint64_t i = 0; i < it.list->size; ++i) {
        const Move& m = it.list->moves[i];
        if (board.squareToPiece[m.to] != EMPTY) {
            ASSERT_EQ(evaluator().staticExchange(board, m), referenceExchange(board, m))
                << Board::moveToText(m) << " in " << board.boardDiagram("");
            ++compared;
        }
        if (depth > 1) {
            MoveBackup backup;
            board.makeMove(m, backup);
            if (!board.isNotLegal()) compareExchanges(board, depth - 1, compared);
            board.unmakeMove(backup);
        }
    }
}

}  // namespace

// Every capture three plies into the trees of the perft positions: the engine's exchange value
// equals the plain rule's.
TEST(StaticExchange, AgreesWithThePlainRuleOverThePerftTrees) {
    int compared = 0;
    for (const char* file : {"perft-standard.epd", "perft.epd"}) {
        std::ifstream in(std::string(TESSOVAR_DATA_DIR) + "/" + file);
        for (std::string line; std::getline(in, line);) {
            if (line.empty()) continue;
            Board board = boardFromFen(line.substr(0, line.find(" ;")));
            compareExchanges(board, 3, compared);
        }
    }
    EXPECT_GT(compared, 50000);
}
