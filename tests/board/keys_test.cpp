/*
 * Checks the random generator, the Zobrist key tables drawn from it, and the position keys built
 * from those tables. The same seed and draw order must reproduce every table entry, since a single
 * extra or missing draw shifts all later keys. On top of that, keys kept up to date during play
 * are compared with computeKey and with boards read from FEN, and the command-line tool must print
 * the same key.
 */
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <random>
#include <string>

#include "board/board.h"
#include "board/board_test_support.h"
#include "board/random.h"
#include "board/zobrist.h"

using namespace tessovar;
using namespace tessovar::test;

namespace {

constexpr std::uint32_t SEED[4] = {0x123, 0x234, 0x345, 0x456};

// The buffer holds 16 digits and the terminating zero. The cast gives the argument exactly the
// type that PRIx64 expects.
std::string hex16(Key key) {
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, static_cast<std::uint64_t>(key));
    return text;
}

}  // namespace

TEST(MersenneTwister, ReferenceOutputsForTheKeySeed) {
    MersenneTwister generator;
    generator.seedByArray(SEED, 4);
    EXPECT_EQ(generator.next(), 1067595299u);
    EXPECT_EQ(generator.next(), 955945823u);
    EXPECT_EQ(generator.next(), 477289528u);
    EXPECT_EQ(generator.next(), 4107218783u);
}

// Unseeded, the generator starts from the authors' default seed, as the standard library's
// engine does; thousands of outputs cross several refills of the state.
TEST(MersenneTwister, MatchesTheStandardEngineOverManyRefills) {
    MersenneTwister generator;
    std::mt19937 reference;
    // The state has 624 words, so 10000 outputs use up 16 full states (9984) and enter a
    // seventeenth.
    for (int i = 0; i < 10000; ++i) ASSERT_EQ(generator.next(), reference()) << "output " << i;
}

TEST(ZobristKeys, DrawnInTableOrderHighHalfFirst) {
    MersenneTwister generator;
    generator.seedByArray(SEED, 4);
    auto draw = [&] {
        // The high half is drawn in a statement of its own because C++ doesn't fix the order in
        // which the two operands of | are evaluated.
        const std::uint64_t high = generator.next();
        return (high << 32) | generator.next();
    };
    for (int p = 0; p < 13; ++p)
        for (Square s = 0; s < 64; ++s) ASSERT_EQ(pieceSquareKeys[p][s], draw()) << p << " " << s;
    EXPECT_EQ(sideKeys[WHITE], draw());
    EXPECT_EQ(sideKeys[BLACK], draw());
    // The entry for no colour is zero and takes no draw: enPassantKeys[0] is the very next value
    // after sideKeys[BLACK].
    EXPECT_EQ(sideKeys[COLOR_NONE], 0u);
    for (File f = 0; f < 8; ++f) EXPECT_EQ(enPassantKeys[f], draw()) << f;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(castleKeys[i], draw()) << i;
}

TEST(ZobristKeys, ReferenceValues) {
    EXPECT_EQ(pieceSquareKeys[WHITE_PAWN][A1], 0x3fa2362338fa935fULL);
    EXPECT_EQ(Board().key, 0xa4a7e635445cbac5ULL);
    EXPECT_EQ(computeKey(Board()), 0xa4a7e635445cbac5ULL);
}

TEST(ZobristKeys, TranspositionsShareTheKey) {
    struct Case {
        const char* first;
        const char* second;
        const char* fen;
    };
    // In the last case the rook returns to h1 but the king-side right stays lost, hence "Qkq" in
    // the FEN.
    const Case cases[] = {
        // Black's double step in the second order sets an en-passant square that is gone
        // again two plies later.
        {"e2e4 e7e5 g1f3 b8c6", "g1f3 e7e5 e2e4 b8c6",
         "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"},
        {"e2e4 e7e5 g1f3 g8f6 f1c4 f8c5 e1g1", "g1f3 g8f6 e2e4 e7e5 f1c4 f8c5 e1g1",
         "rnbqk2r/pppp1ppp/5n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq - 5 4"},
        {"g1f3 d7d5 h1g1 g8f6 g1h1", "g1f3 g8f6 h1g1 d7d5 g1h1",
         "rnbqkb1r/ppp1pppp/5n2/3p4/8/5N2/PPPPPPPP/RNBQKB1R b Qkq - 3 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        Board first, second;
        first.applyMoves(c.first);
        second.applyMoves(c.second);
        EXPECT_EQ(first.key, second.key);
        EXPECT_EQ(first.key, computeKey(first));
        EXPECT_EQ(first.key, boardFromFen(c.fen).key);
    }
}

TEST(ZobristKeys, SideEnPassantAndCastlingEachChangeTheKeyByTheirOwnEntry) {
    const std::string placement = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR";
    // XOR cancels everything two keys share, so each line below isolates the entries that differ.
    const Key black = boardFromFen(placement + " b KQkq - 0 1").key;
    EXPECT_EQ(black ^ boardFromFen(placement + " w KQkq - 0 1").key,
              sideKeys[WHITE] ^ sideKeys[BLACK]);
    EXPECT_EQ(black ^ boardFromFen(placement + " b KQkq e3 0 1").key, enPassantKeys[4]);
    EXPECT_EQ(black ^ boardFromFen(placement + " b - - 0 1").key, castleKeys[15] ^ castleKeys[0]);
    // The index is White's rights times 4 plus Black's: "Kq" gives 1 * 4 + 2 = 6, and full rights
    // give 3 * 4 + 3 = 15.
    EXPECT_EQ(black ^ boardFromFen(placement + " b Kq - 0 1").key, castleKeys[15] ^ castleKeys[6]);
    // The counters are not part of the key.
    EXPECT_EQ(black, boardFromFen(placement + " b KQkq - 37 90").key);
}

TEST(KeyTool, PrintsTheKeyAsSixteenHexDigits) {
    const ProcessResult start = runTool({"key", START_FEN});
    EXPECT_EQ(start.exitStatus, 0);
    EXPECT_EQ(start.out, "a4a7e635445cbac5\n");

    // A key below 2^60 shows whether leading zeros are written.
    std::string fen;
    // The inner break leaves only one loop, so the outer condition also tests whether a FEN was
    // found.
    for (Square white = 0; white < 64 && fen.empty(); ++white) {
        for (Square black = 0; black < 64; ++black) {
            if (white == black) continue;
            std::string ranks[8];
            for (Square s = 0; s < 64; ++s)
                ranks[s / 8] += s == white ? "K" : s == black ? "k" : "1";
            // Ranks were filled from a1 upwards, but FEN starts with the eighth. Each empty square
            // is written as its own "1".
            std::string candidate = ranks[7];
            for (int r = 6; r >= 0; --r) candidate += "/" + ranks[r];
            candidate += " b - - 0 1";
            if (boardFromFen(candidate).key >> 60 == 0) {
                fen = candidate;
                break;
            }
        }
    }
    ASSERT_FALSE(fen.empty());
    const ProcessResult small = runTool({"key", fen});
    EXPECT_EQ(small.exitStatus, 0);
    EXPECT_EQ(small.out, hex16(boardFromFen(fen).key) + "\n");
    // hex16 pads in the same way as the expected output, so the leading zero is also checked
    // directly.
    EXPECT_EQ(small.out[0], '0');
}
