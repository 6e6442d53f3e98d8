// The move a level plays below full strength: its lapses, what it never does, and its last line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "search/lapses.h"
#include "support/board.h"
#include "support/legal_moves.h"
#include "support/search.h"
#include "support/text.h"

using namespace tessovar;
using tessovar::test::boardFromFen;
using tessovar::test::CapturedLines;
using tessovar::test::emptiedSearchTable;
using tessovar::test::fixedDepth;
using tessovar::test::legalMoves;
using tessovar::test::newSearchObject;
using tessovar::test::numberAfter;
using tessovar::test::textOf;

namespace {

// White may take the queen with a pawn or a knight.
constexpr const char* QUEEN_OFFERED =
    "r1b2rk1/pp2bppp/2n1pn2/3q4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8";
// Qxf7 mates.
constexpr const char* MATE_IN_ONE =
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4";
// The rook takes the queen, Black's only piece but the king.
constexpr const char* LONE_QUEEN = "6k1/8/8/3q4/8/8/8/3R2K1 w - - 0 1";

struct Played {
    std::string move;
    std::string lastPv;   // the first move of the last line with a variation
    std::int64_t lastCp;  // that line's score in centipawns, or -1 without one
};

// One search of the position under the limit, from an empty table, so that it depends on the
// limit's draws alone; it stops on the limit's nodes.
Played play(const char* fen, const StrengthLimit& limit) {
    CapturedLines lines;
    auto search = newSearchObject(lines.writer());
    search->strength = limit;
    emptiedSearchTable();
    Board board = boardFromFen(fen);
    TimeManager time(fixedDepth(MAX_ITERATIONS), board.sideToMove, 0);
    search->search(board, time);
    Played played{textOf(search->bestMove), "", -1};
    for (const std::string& line : lines.all()) {
        const auto at = line.find(" pv ");
        if (at == std::string::npos) continue;
        played.lastPv = line.substr(at + 4, 4);
        played.lastCp = numberAfter(line, "cp");
    }
    return played;
}

bool isLegal(const char* fen, const std::string& move) {
    const auto moves = legalMoves(boardFromFen(fen));
    return std::any_of(moves.begin(), moves.end(),
                       [&](const Move& m) { return textOf(m) == move; });
}

// The lowest level misses a queen offered and a mate in one now and then, as beginners do, and
// takes them most of the time; the level from which there are no lapses never misses them.
// Whatever it plays is legal, and its last line shows that move.
TEST(WeakerMove, TheLowestLevelMissesAQueenOrAMateNowAndThenAndTheLevelsWithoutLapsesNever) {
    constexpr int SEARCHES = 30;
    struct Case {
        const char* fen;
        std::set<std::string> found;
    };
    const Case cases[] = {{QUEEN_OFFERED, {"c4d5", "c3d5"}}, {MATE_IN_ONE, {"h5f7"}}};
    for (const Case& c : cases) {
        for (const int elo : {MINIMUM_ELO, LEAST_ELO_WITHOUT_LAPSES}) {
            int missed = 0;
            for (std::uint64_t seed = 0; seed < SEARCHES; ++seed) {
                const Played p = play(c.fen, strengthLimitFor(elo, seed));
                EXPECT_TRUE(isLegal(c.fen, p.move)) << p.move;
                EXPECT_EQ(p.lastPv, p.move) << c.fen << " " << seed;
                missed += c.found.count(p.move) == 0;
            }
            if (elo == MINIMUM_ELO) {
                EXPECT_GT(missed, 0) << c.fen;
                EXPECT_LT(missed, SEARCHES / 3) << c.fen;
            } else {
                EXPECT_EQ(missed, 0) << c.fen;
            }
        }
    }
}

// A level that overlooks a piece does not think of taking it, and its last line gives the move
// it plays its true score. Here the queen is all that may be overlooked.
TEST(WeakerMove, AnOverlookedQueenIsNotTakenAndTheLastLineShowsWhatThatCosts) {
    for (std::uint64_t seed = 0; seed < 5; ++seed) {
        StrengthLimit limit = strengthLimitFor(MINIMUM_ELO, seed);
        limit.lapse = Lapse::OVERLOOKED_PIECE;
        const Played p = play(LONE_QUEEN, limit);
        EXPECT_NE(p.move, "d1d5");
        EXPECT_TRUE(isLegal(LONE_QUEEN, p.move)) << p.move;
        EXPECT_EQ(p.lastPv, p.move);
        EXPECT_LT(p.lastCp, -300) << p.move;
        limit.lapse = Lapse::NONE;
        EXPECT_EQ(play(LONE_QUEEN, limit).move, "d1d5");
    }
}

// With a narrow look the move played is a move of one of the pieces the look took in.
TEST(WeakerMove, ANarrowLookPlaysAMoveOfAPieceItTookIn) {
    const char* fen = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
    for (std::uint64_t seed = 0; seed < 8; ++seed) {
        StrengthLimit limit = strengthLimitFor(MINIMUM_ELO, seed);
        limit.lapse = Lapse::NARROW_LOOK;
        MoveList list;
        for (const Move& m : legalMoves(boardFromFen(fen))) list.add(m);
        narrowTheLook(list, limit.lapseDraw);
        std::set<std::string> looked;
        for (std::size_t i = 0; i < list.size; ++i) looked.insert(textOf(list.moves[i]));
        const Played p = play(fen, limit);
        EXPECT_TRUE(looked.count(p.move)) << p.move;
        EXPECT_EQ(p.lastPv, p.move);
    }
}

}  // namespace
