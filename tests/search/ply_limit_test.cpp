// The node searches entered a few plies short of the ply limit, deep enough that their lines
// run into it: the killer slots, the principal-variation lines and the quiescence chains must
// stay inside their records, and the scores inside the score scale.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "search/simple_pv_search.h"
#include "support/board.h"
#include "support/search.h"

using namespace tessovar;

namespace {

const char* const positions[] = {
    // Many captures on both sides: long quiescence chains.
    "r1bq1rk1/pp1n1ppp/2pbpn2/3p4/2PP4/2NBPN2/PP1B1PPP/R2QK2R w KQ - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    // In check: evasions, extended at every ply.
    "4k3/8/8/8/8/8/3q4/4K3 w - - 0 1",
    // Checks all the way: the perpetual.
    "6k1/5p1p/8/8/8/7K/rr6/q2Q4 w - - 0 1",
};

}  // namespace

TEST(PlyLimit, NodeSearchesRunIntoItWithinTheirRecords) {
    for (const char* fen : positions) {
        for (const int ply : {MAX_PLY - 8, MAX_PLY - 2, MAX_PLY - 1, MAX_PLY}) {
            Board board = test::boardFromFen(fen);
            const Key key = board.getKey();
            auto s = test::newSearchObject();
            SimplePVSearch::SearchInfo info{0, board.isInCheck(), true, emptyMove};

            SimplePVSearch::PvLine line;
            const int pv = s->pvSearch(board, info, -MATE_SCORE, MATE_SCORE, 10, ply, &line);
            EXPECT_GE(pv, -MATE_SCORE) << fen << " ply " << ply;
            EXPECT_LE(pv, MATE_SCORE) << fen << " ply " << ply;
            EXPECT_LE(line.length, MAX_PLY + 1 - ply) << fen << " ply " << ply;

            SimplePVSearch::PvLine zwLine;
            const int zw = s->zwSearch(board, info, 1, 10, ply, &zwLine, true);
            EXPECT_GE(zw, -MATE_SCORE) << fen;
            EXPECT_LE(zw, MATE_SCORE) << fen;

            SimplePVSearch::PvLine qLine;
            const int q = s->qSearch(board, info, -MATE_SCORE, MATE_SCORE, 0, ply, &qLine);
            EXPECT_GE(q, -MATE_SCORE) << fen;
            EXPECT_LE(q, MATE_SCORE) << fen;

            EXPECT_EQ(board.getKey(), key) << "the searches left the board changed";
        }
    }
}
