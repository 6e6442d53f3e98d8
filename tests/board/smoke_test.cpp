/*
 * Counts the move paths three plies deep from a default-constructed board, expecting 8902.
 */
#include <gtest/gtest.h>

#include "board/board.h"
#include "board/plain_perft.h"

using namespace tessovar;

TEST(BoardSmoke, StartPositionCountsToDepthThree) {
    Board board;
    EXPECT_EQ(plainPerft(board, 3), 8902u);
}
