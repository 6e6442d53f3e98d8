// Which moves are searched deeper or shallower, and the passed-pawn push that never is.
#include <gtest/gtest.h>

#include "search/extensions.h"
#include "support/board.h"
#include "support/search.h"

using namespace tessovar;
using tessovar::test::boardFromFen;
using tessovar::test::moveOf;

TEST(Extensions, PassedPawnPush) {
    struct Case {
        const char* fen;  // the position after the move, the piece on its target
        const char* move;
        bool passed;
    };
    const Case cases[] = {
        {"4k3/8/8/4P3/8/8/8/4K3 b - - 0 1", "e4e5", true},
        {"4k3/5p2/8/4P3/8/8/8/4K3 b - - 0 1", "e4e5", false},  // f7 guards the path
        {"4k3/8/3p4/4P3/8/8/8/4K3 b - - 0 1", "e4e5", false},
        {"4k3/4P3/8/4P3/8/8/8/4K3 b - - 0 1", "e4e5", false},  // a pawn of its own ahead
        {"4k3/8/2p5/3pP3/8/8/8/4K3 b - - 0 1", "e4e5", true},  // c6 and d5 are off the path
        {"4k3/8/8/4P3/4p3/8/8/4K3 b - - 0 1", "e4e5", true},   // behind it
        {"4k3/8/8/4N3/8/8/8/4K3 b - - 0 1", "c4e5", false},    // not a pawn
        {"4k3/8/8/8/4p3/8/8/4K3 w - - 0 1", "e5e4", true},
        {"4k3/8/8/8/4p3/3P4/8/4K3 w - - 0 1", "e5e4", false},
    };
    for (const Case& c : cases) {
        const Board board = boardFromFen(c.fen);
        EXPECT_EQ(isPassedPawnPush(board, moveOf(board, c.move)), c.passed) << c.fen;
    }
}

TEST(Extensions, ExtensionsAndReductions) {
    struct Case {
        const char* what;
        int type;
        int depth, quietCount;
        bool inCheck, givesCheck, first;
        int historyValue;
        int extension, reduction;
        bool reduced;
    };
    const Case cases[] = {
        {"late quiet move at depth 8", QUIET, 8, 3, false, false, false, 0, 0, 2, true},
        {"late quiet move at depth 16", QUIET, 16, 3, false, false, false, 0, 0, 3, true},
        {"late quiet move at depth 7", QUIET, 7, 5, false, false, false, 0, 0, 1, true},
        {"with history", QUIET, 8, 3, false, false, false, 9, 0, 1, true},
        {"first move", QUIET, 16, 3, false, false, true, 0, 0, 1, true},
        {"second quiet move", QUIET, 8, 2, false, false, false, 0, 0, 0, false},
        {"depth 2", QUIET, 2, 9, false, false, false, 0, 0, 0, false},
        {"depth 3", QUIET, 3, 3, false, false, false, 0, 0, 1, true},
        {"in check", QUIET, 8, 3, true, false, false, 0, 1, 0, false},
        {"gives check", QUIET, 8, 3, false, true, false, 0, 0, 0, false},
        {"capture", GOOD_CAPTURE, 8, 3, false, false, false, 0, 0, 0, false},
        {"killer", KILLER1, 8, 3, false, false, false, 0, 0, 0, false},
    };
    // The position after the knight's move g1f3; no pawn move, so no passed-pawn push.
    const Board board = boardFromFen("rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq - 1 1");
    OrderingMemory memory;
    for (const Case& c : cases) {
        memory.history[WHITE_KNIGHT][F3] = c.historyValue;
        int e = -1, r = -1;
        const bool reduced = extendOrReduce(e, r, board, moveOf(board, "g1f3", c.type), c.depth,
                                            c.quietCount, c.inCheck, c.givesCheck, c.first, memory);
        EXPECT_EQ(e, c.extension) << c.what;
        EXPECT_EQ(r, c.reduction) << c.what;
        EXPECT_EQ(reduced, c.reduced) << c.what;
    }
    // A passed-pawn push is never reduced: the pawn on e5 after e4e5.
    const Board pawn = boardFromFen("4k3/8/8/4P3/8/8/8/4K3 b - - 0 1");
    int e = -1, r = -1;
    EXPECT_FALSE(
        extendOrReduce(e, r, pawn, moveOf(pawn, "e4e5", QUIET), 8, 3, false, false, false, memory));
    EXPECT_EQ(r, 0);
}
