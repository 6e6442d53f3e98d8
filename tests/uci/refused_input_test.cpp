// Input that would corrupt the engine's position: moves that are not legal, a FEN that is no
// chess position. The engine goes on, says what it did in one "info string" line, and keeps a
// position that is chess.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/board.h"
#include "support/text.h"
#include "support/uci_session.h"
#include "uci/search_agent.h"

using namespace tessovar;
using tessovar::test::startsWith;

namespace {

using RefusedPosition = tessovar::test::UciSession;

struct MovesCase {
    bool chess960;
    // "startpos" or "fen FEN".
    const char* from;
    // The legal moves at the front of the list and the one that is not.
    const char* legal;
    const char* refused;
    // What follows it, all of which is ignored.
    const char* rest;
};

// The moves up to the first illegal one are played and the rest ignored, with one line that
// names that move and its place in the list. The position must stay a position of chess:
// nothing is made up from a move that is not one.
TEST_F(RefusedPosition, MovesArePlayedUpToTheFirstIllegalOne) {
    const std::string pin = "fen 4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1";
    const std::string promotion = "fen 7k/4P3/8/8/8/8/8/K7 w - - 0 1";
    const std::string castling = "fen r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1";
    const std::vector<MovesCase> cases = {
        {false, "startpos", "", "e2e5", ""},
        {false, "startpos", "e2e4 e7e5", "a1a5", "e5e4"},        // through a pawn
        {false, "startpos", "", "e1g1", "e7e5"},                 // through pieces
        {false, "startpos", "e2e4", "e2e4", "e7e5"},             // from an empty square
        {false, "startpos", "e2e4", "d2d4", ""},                 // the side not to move
        {false, "startpos", "", "e7e5", ""},                     // the opponent's piece
        {false, "startpos", "g1f3 g8f6", "f3f6", ""},            // onto a piece of one's own
        {false, "startpos", "e2e4 d7d5 e4e5 a7a6", "e5d6", ""},  // en passant gone
        {false, "startpos", "e2e4 e7e5 d1h5 b8c6 f1c4 g8f6 h5f7", "e8f7", ""},  // into check
        {false, "startpos", "e2e4", "e7e5x", ""},
        {false, "startpos", "e2e4", "E7E5", ""},
        {false, "startpos", "e2e4", "xyz", "e7e5"},
        {false, "startpos", "e2e4", "e7", ""},
        {false, pin.c_str(), "", "e2d3", ""},  // a pinned piece
        {false, pin.c_str(), "", "e1d1d", ""},
        {false, promotion.c_str(), "", "e7e8", ""},  // a promotion needs its piece
        {false, promotion.c_str(), "", "e7e8Q", ""},
        {false, promotion.c_str(), "", "e7e8k", ""},
        {false, "startpos", "", "e2e4q", "e7e5"},  // and nothing else has one
        {false, "fen r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", "", "e1g1", ""},  // no right
        {false, "fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1f1 e8f8 f1e1 f8e8", "e1g1", ""},
        {false, "fen 4k3/8/8/8/8/8/4r3/R3K2R w KQ - 0 1", "", "e1g1", ""},  // out of check
        {false, castling.c_str(), "", "e1h1", ""},     // the Chess960 form in standard chess
        {true, castling.c_str(), "", "e1g1", "e8h8"},  // and the standard form in Chess960
        {true, "startpos", "", "e1h1", "e7e5"},        // blocked
        {true, "fen 2rkr3/2p1p3/8/8/8/8/8/RK6 w A - 0 1", "b1a1", "d8e8", ""},
    };
    for (const MovesCase& c : cases) {
        const std::string legal = c.legal;
        std::string line = std::string("position ") + c.from + " moves " +
                           (legal.empty() ? "" : legal + " ") + c.refused;
        if (*c.rest) line += std::string(" ") + c.rest;
        SCOPED_TRACE(line);
        execute(std::string("setoption name UCI_Chess960 value ") +
                (c.chess960 ? "true" : "false"));
        execute(std::string("position ") + c.from + (legal.empty() ? "" : " moves " + legal));
        const Board expected = agent->board;
        execute("position startpos moves d2d4 d7d5");
        captured.clear();

        execute(line);
        const std::vector<std::string> lines = captured.all();
        ASSERT_EQ(lines.size(), 1u);
        int index = 1;
        std::istringstream words(legal);
        for (std::string word; words >> word;) ++index;
        EXPECT_EQ(lines[0], "info string Illegal move " + std::string(c.refused) + " (move " +
                                std::to_string(index) +
                                " of the list): it and the moves after it are ignored");
        EXPECT_EQ(agent->board.getKey(), expected.getKey());
        EXPECT_EQ(agent->board.moveCounter, expected.moveCounter);
        execute("isready");
        EXPECT_EQ(captured.all().back(), "readyok");
    }
}

// A FEN that is no chess position is refused whole, with the moves after it, and the engine
// keeps the position it had.
TEST_F(RefusedPosition, AFenThatIsNoChessPositionLeavesThePositionAsItWas) {
    struct Case {
        const char* fen;
        const char* problem;
    };
    const Case cases[] = {
        {"garbage", "the FEN 'garbage' lacks fields"},
        {"garbage moves e2e4", "the FEN 'garbage' lacks fields"},
        {"", "the FEN is empty"},
        {"8/8/8/8/8/8/8/8 w - - 0 1", "white has 0 kings, not one"},
        {"4k3/8/8/8/8/8/8/8 b - - 0 1", "white has 0 kings, not one"},
        {"4k3/8/8/8/8/8/8/3KK3 w - - 0 1", "white has 2 kings, not one"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1 moves e1e2", nullptr},
        {"8/8/8/8/8/8/8/4K3 w - - 0 1 moves e1e2", "black has 0 kings, not one"},
        {"4k4/8/8/8/8/8/8/4K3 w - - 0 1", "rank 8 '4k4' covers 9 squares, not 8"},
        {"4k3/8/8/8/8/8/8/4K2 w - - 0 1", "rank 1 '4K2' covers 7 squares, not 8"},
        {"4k3/8/8/8/8/8/4K3 w - - 0 1", "has 7 ranks, not 8"},
        {"4k3/8/8/8/8/8/8/8/4K3 w - - 0 1", "has 9 ranks, not 8"},
        {"4k3/8/8/8/8/8/8/P3K3 w - - 0 1", "rank 1 'P3K3' has a pawn"},
        {"p3k3/8/8/8/8/8/8/4K3 b - - 0 1", "rank 8 'p3k3' has a pawn"},
        {"4k3/8/8/8/8/8/8/4K2x w - - 0 1", "'x', which is no piece"},
        {"4k3/8/8/8/8/8/8/4K3 x - - 0 1", "the side to move 'x' is neither w nor b"},
        {"4k3/8/8/8/8/8/8/4K3 w", "lacks fields"},
        {"4k3/8/8/8/8/8/8/4K3 w XYZ - 0 1", "the castling field 'XYZ'"},
        {"4k3/8/8/8/8/8/8/4K3 w KK - 0 1", "the castling field 'KK'"},
        {"4k3/8/8/8/8/8/8/4K3 w - e9 0 1", "the en-passant field 'e9'"},
        {"4k3/8/8/8/8/8/8/4K3 w - x 0 1", "the en-passant field 'x'"},
        {"4k3/8/8/8/8/8/8/4K3 w - - x 1", "the half-move counter 'x' is not a number"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1x", "the move number '1x' is not a number"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1 7", "has more than six fields"},
        // Taking the king would be the next move.
        {"4k3/8/8/8/8/8/8/4R1K1 w - - 0 1", "the side not to move (black) is in check"},
        {"4k3/8/8/8/8/8/8/4r1K1 w - - 0 1", nullptr},
        {"4k3/8/8/8/8/8/8/4r1K1 b - - 0 1", "the side not to move (white) is in check"},
    };
    for (const Case& c : cases) {
        const std::string line = std::string("position fen ") + c.fen;
        SCOPED_TRACE(line);
        execute("position startpos moves e2e4 c7c5");
        const Key before = agent->board.getKey();
        captured.clear();

        execute(line);
        const std::vector<std::string> lines = captured.all();
        if (!c.problem) {
            // Sound after all, for contrast: read and played without a word.
            EXPECT_TRUE(lines.empty());
            EXPECT_NE(agent->board.getKey(), before);
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(startsWith(lines[0], "info string Invalid FEN, ")) << lines[0];
        EXPECT_NE(lines[0].find(c.problem), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(": the position stays as it was"), std::string::npos) << lines[0];
        EXPECT_EQ(agent->board.getKey(), before);
        execute("isready");
        EXPECT_EQ(captured.all().back(), "readyok");
    }
}

// Fields that are odd but that the board reads safely are taken as it always took them: a
// counter out of range is clamped, an en-passant square no pawn can take on is ignored, rights
// the board cannot use are dropped, a blank at the end is no field.
TEST_F(RefusedPosition, OddButHarmlessFieldsAreReadAsBefore) {
    struct Case {
        const char* line;
        const char* sameAs;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 99999999999999", "4k3/8/8/8/8/8/8/4K3 w - - 0 1073741823"},
        {"4k3/8/8/8/8/8/8/4K3 w - - -5 -1", "4k3/8/8/8/8/8/8/4K3 w - - 0 0"},
        {"4k3/8/8/8/8/8/8/4K3 w - e6 0 1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
        {"4k3/8/8/8/8/8/8/4K3 w - e3 0 1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
        {"4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1", "r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1"},
        {"4k3/8/8/8/8/8/8/4K3 w - -", "4k3/8/8/8/8/8/8/4K3 w - - 0 0"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1 ", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        execute("position startpos");
        captured.clear();
        execute(std::string("position fen ") + c.line);
        EXPECT_TRUE(captured.all().empty());
        const Board expected = test::boardFromFen(c.sameAs);
        EXPECT_EQ(agent->board.getKey(), expected.getKey());
        EXPECT_EQ(agent->board.moveCounter, expected.moveCounter);
        EXPECT_EQ(agent->board.fiftyMoveCounter, expected.fiftyMoveCounter);
    }
}

}  // namespace
