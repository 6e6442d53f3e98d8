// The principal-variation line's update.
#include <gtest/gtest.h>

#include "search/search_records.h"
#include "support/search.h"

using namespace tessovar;
using tessovar::test::moveOf;
using tessovar::test::textOf;

// Checks that updatePv rebuilds a line as the given move followed by the child's moves, whatever
// the line held before, first with an empty child and then with two moves.
TEST(SearchRecords, UpdatePvPutsTheMoveBeforeTheChildLine) {
    const Board start;
    PvLine line, child;
    line.length = 5;  // left over from an earlier move
    updatePv(&line, &child, moveOf(start, "e2e4"));
    EXPECT_EQ(line.length, 1);
    EXPECT_EQ(textOf(line.moves[0]), "e2e4");

    child.length = 2;
    child.moves[0] = moveOf(start, "e7e5");
    child.moves[1] = moveOf(start, "g1f3");
    // The line still holds e2e4, which must be overwritten, not extended: 1 + 2 = 3 moves.
    updatePv(&line, &child, moveOf(start, "d2d4"));
    ASSERT_EQ(line.length, 3);
    EXPECT_EQ(textOf(line.moves[0]), "d2d4");
    EXPECT_EQ(textOf(line.moves[1]), "e7e5");
    EXPECT_EQ(textOf(line.moves[2]), "g1f3");
}
