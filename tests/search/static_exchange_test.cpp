#include <gtest/gtest.h>

#include <cctype>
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
