// The killer and history updates after a cut-off.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "search/ordering_memory.h"
#include "support/board.h"
#include "support/search.h"

using namespace tessovar;
using tessovar::test::boardFromFen;
using tessovar::test::moveOf;
using tessovar::test::textOf;

TEST(OrderingMemory, UpdateKillersShiftsSwapsAndIgnoresCapturesAndPromotions) {
    OrderingMemory memory;
    const Board start;
    const int ply = 5;
    // An unused slot gives an empty text, so a single killer reads as "g1f3,".
    auto killers = [&] {
        return textOf(memory.killers[ply][0]) + "," + textOf(memory.killers[ply][1]);
    };
    memory.updateKillers(start, moveOf(start, "g1f3"), ply);
    EXPECT_EQ(killers(), "g1f3,");
    memory.updateKillers(start, moveOf(start, "b1c3"), ply);
    EXPECT_EQ(killers(), "b1c3,g1f3");
    // The type belongs to the slot, not the move: g1f3 was stored in the first slot and has to
    // become KILLER2 when b1c3 pushes it down.
    EXPECT_EQ(memory.killers[ply][0].type, KILLER1);
    EXPECT_EQ(memory.killers[ply][1].type, KILLER2);
    memory.updateKillers(start, moveOf(start, "g1f3"), ply);
    EXPECT_EQ(killers(), "g1f3,b1c3") << "the second killer becomes the first";
    // A plain shift here would put g1f3 in both slots and lose b1c3.
    memory.updateKillers(start, moveOf(start, "g1f3"), ply);
    EXPECT_EQ(killers(), "g1f3,b1c3") << "the first killer again changes nothing";
    EXPECT_EQ(textOf(memory.killers[ply + 1][0]), "") << "other plies are untouched";

    const Board board = boardFromFen("r3k3/1P6/8/3pP3/8/8/8/R3K2R w KQq d6 0 1");
    // The capture en passant lands on an empty square and b7b8q captures nothing, so looking at
    // the target square alone would let both through.
    for (const char* ignored : {"a1a8", "e5d6", "b7b8q", "b7a8q"}) {
        memory.updateKillers(board, moveOf(board, ignored), ply);
        EXPECT_EQ(killers(), "g1f3,b1c3") << ignored;
    }
    memory.updateKillers(board, emptyMove, ply);
    EXPECT_EQ(killers(), "g1f3,b1c3");
}

TEST(OrderingMemory, HistoryGrowsForQuietCutoffMovesOnly) {
    // En passant on d6, promotions on b8 and on a8 by capture, a capture a1a8, quiet h1h3.
    const Board board = boardFromFen("r3k3/1P6/8/3pP3/8/8/8/R3K2R w KQq d6 0 1");
    OrderingMemory memory;
    // A cut-off adds the square of the depth to the entry of piece and target square: 6 * 6 = 36,
    // then 36 + 3 * 3 = 45.
    memory.updateHistory(board, moveOf(board, "h1h3"), 6);
    EXPECT_EQ(memory.history[WHITE_ROOK][H3], 36);
    memory.updateHistory(board, moveOf(board, "h1h3"), 3);
    EXPECT_EQ(memory.history[WHITE_ROOK][H3], 45);
    memory.updateHistory(board, moveOf(board, "e5e6"), 2);
    EXPECT_EQ(memory.history[WHITE_PAWN][E6], 4);

    int before[13][64];
    // The whole table is compared, so a stray write to another entry shows too. The copy needs the
    // shape of memory.history, because its size sets both byte counts.
    std::memcpy(before, memory.history, sizeof before);
    for (const char* move : {"a1a8", "e5d6", "b7b8q", "b7a8n"})
        memory.updateHistory(board, moveOf(board, move), 6);
    memory.updateHistory(board, emptyMove, 6);
    EXPECT_EQ(std::memcmp(before, memory.history, sizeof before), 0);
}
