// The UCI_Chess960 option driven over the protocol: how positions, castling moves and the
// engine's perft read with it off and on, and a search that has to castle.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/engine_process.h"
#include "support/searches.h"
#include "support/text.h"

using tessovar::test::EngineProcess;
using tessovar::test::isNumberLine;
using tessovar::test::startsWith;

namespace {

// White's only mate is castling queen side: the king on b1 keeps the rook on a1 from d1.
constexpr const char* MATE_BY_CASTLING = "position fen 2rkr3/2p1p3/8/8/8/8/8/RK6 w A - 0 1";
constexpr const char* ITALIAN = "position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6";

std::uint64_t perft(EngineProcess& engine, int depth) {
    const std::string prefix = "info Finished perft: ";
    engine.send("perft " + std::to_string(depth));
    const std::vector<std::string> lines = engine.readUntil(prefix);
    if (lines.empty() || !isNumberLine(lines.back(), prefix)) {
        ADD_FAILURE() << "no perft count";
        return 0;
    }
    return std::stoull(lines.back().substr(prefix.size()));
}

}  // namespace

TEST(Chess960Option, CastlingIsReadAsTheKingTakingItsRookOnlyWhenOn) {
    EngineProcess engine;
    // Off: the file letter A names no right, and castling is e1g1.
    engine.send(MATE_BY_CASTLING);
    EXPECT_EQ(perft(engine, 1), 11u);
    engine.send(std::string(ITALIAN) + " e1g1");
    EXPECT_EQ(perft(engine, 3), 25740u);

    engine.send("setoption name UCI_Chess960 value true");
    engine.send(MATE_BY_CASTLING);
    EXPECT_EQ(perft(engine, 1), 12u);
    EXPECT_EQ(perft(engine, 3), 1745u);
    engine.send(std::string(ITALIAN) + " e1h1");
    EXPECT_EQ(perft(engine, 3), 25740u);
    engine.send("position fen bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq - 0 1");
    EXPECT_EQ(perft(engine, 4), 201143u);
    engine.send("position fen 2rk4/8/8/8/8/8/8/5KR1 w Gc - 0 1");
    EXPECT_EQ(perft(engine, 4), 42548u);

    engine.send("setoption name UCI_Chess960 value false");
    engine.send(MATE_BY_CASTLING);
    EXPECT_EQ(perft(engine, 1), 11u);
}

class Chess960Search : public ::testing::TestWithParam<tessovar::test::SearchRow> {};
TESSOVAR_OVER_EVERY_SEARCH(Chess960Search);

TEST_P(Chess960Search, TheSearchFindsAndWritesTheMateByCastling) {
    EngineProcess engine;
    tessovar::test::chooseSearch(engine, GetParam());
    engine.send("setoption name UCI_Chess960 value true");
    engine.send(MATE_BY_CASTLING);
    engine.send("go depth 3");
    const std::vector<std::string> lines = engine.readUntil("bestmove ");
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(startsWith(lines.back(), "bestmove b1a1")) << lines.back();
    bool mateShown = false;
    for (const std::string& line : lines)
        mateShown |= line.find("score mate 1") != std::string::npos &&
                     line.find(" pv b1a1") != std::string::npos;
    EXPECT_TRUE(mateShown);
}
