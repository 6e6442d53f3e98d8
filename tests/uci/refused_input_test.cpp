// Input that would end the engine or corrupt its position: a table it cannot have, moves that
// are not legal, a FEN that is no chess position. The engine goes on, says what it did in one
// "info string" line, and keeps a position that is chess.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/board.h"
#include "support/engine_process.h"
#include "support/searches.h"
#include "support/text.h"
#include "support/uci_session.h"
#include "uci/search_agent.h"

using namespace tessovar;
using tessovar::test::EngineProcess;
using tessovar::test::startsWith;

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool SANITIZED = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif
#else
constexpr bool SANITIZED = false;
#endif

constexpr bool BUILD_32 = sizeof(void*) < 8;

// The lines of standard error that are the engine's own: a sanitizer runtime adds notes that
// start with "==".
std::vector<std::string> ownErrorLines(const std::string& text) {
    std::istringstream error(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(error, line);)
        if (line.rfind("==", 0) != 0) lines.push_back(line);
    return lines;
}

// The engine's address space once it is ready, with its 128 MB table, in kilobytes.
std::optional<long> readyEngineKilobytes() {
    EngineProcess engine;
    engine.send("isready");
    if (engine.readUntil("readyok").empty()) return std::nullopt;
    std::ifstream status("/proc/" + std::to_string(engine.processId()) + "/status");
    for (std::string line; std::getline(status, line);)
        if (startsWith(line, "VmSize:")) return std::stol(line.substr(7));
    return std::nullopt;
}

struct HashCase {
    const char* what;
    // The address space the engine may have, in megabytes beyond what it needs before its
    // table; 0 for no limit.
    long roomMegabytes;
    std::vector<std::string> commands;
    const char* infoLine;
};

// The table of 128 MB with its alignment page, in kilobytes.
constexpr long DEFAULT_TABLE_KILOBYTES = (128 + 2) * 1024;

// Hash that cannot be had: the engine stays, with the table it had (at start-up the largest
// it can have), writes its allocation message to standard error and one "info string" line.
TEST(HashAllocation, ATableThatCannotBeHadLeavesTheEngineRunningWithTheOneItHas) {
    // Under the sanitizers a failed allocation must reach the program as an error, as it does
    // without them, instead of ending it with a report.
    for (const char* variable : {"ASAN_OPTIONS", "TSAN_OPTIONS"}) {
        const char* old = std::getenv(variable);
        const std::string value =
            std::string(old ? old : "") + (old && *old ? ":" : "") + "allocator_may_return_null=1";
        setenv(variable, value.c_str(), 1);
    }
    // Rounded down to 2^30 MB, a petabyte: more than a 64-bit address space holds. The 32-bit
    // build asks for at most 1024 MB, which only a limit on its address space refuses.
    const std::vector<HashCase> cases = {
        {"a petabyte",
         0,
         {"setoption name Hash value 2000000000"},
         "info string Hash 2000000000 MB cannot be had: the table has 128 MB"},
        {"a petabyte after 16 MB",
         0,
         {"setoption name Hash value 16", "setoption name Hash value 2000000000"},
         "info string Hash 2000000000 MB cannot be had: the table has 16 MB"},
        {"1024 MB with room for 400",
         400,
         {"setoption name Hash value 1024"},
         "info string Hash 1024 MB cannot be had: the table has 128 MB"},
        {"128 MB at start-up with room for 100",
         100,
         {},
         "info string Hash 128 MB cannot be had: the table has 64 MB"},
    };
    const std::optional<long> readySize = readyEngineKilobytes();
    ASSERT_TRUE(readySize);
    const long beforeTable = *readySize - DEFAULT_TABLE_KILOBYTES;
    int run = 0;
    for (const test::SearchRow& row : test::allSearches())
        for (const HashCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + row.name);
            // A sanitizer runtime reserves more address space than any such limit leaves.
            if (c.roomMegabytes > 0 && SANITIZED) continue;
            if (c.roomMegabytes == 0 && BUILD_32) continue;
            ++run;
            const std::string limit = std::to_string(beforeTable + c.roomMegabytes * 1024);
            EngineProcess engine =
                c.roomMegabytes > 0
                    ? EngineProcess({"/bin/sh", "-c", "ulimit -v " + limit + " && exec \"$0\"",
                                     TESSOVAR_ENGINE_PATH})
                    : EngineProcess();
            test::chooseSearch(engine, row);
            for (const std::string& command : c.commands) engine.send(command);
            engine.send("isready");
            engine.send("go depth 4");
            const std::vector<std::string> lines = engine.readUntil("bestmove ");
            ASSERT_FALSE(lines.empty());
            std::vector<std::string> infoStrings;
            bool ready = false;
            for (const std::string& line : lines) {
                if (startsWith(line, "info string")) infoStrings.push_back(line);
                ready |= line == "readyok";
            }
            EXPECT_TRUE(ready);
            ASSERT_EQ(infoStrings.size(), 1u);
            EXPECT_EQ(infoStrings[0], c.infoLine);
            engine.send("quit");
            EXPECT_EQ(engine.waitForExit(), 0);
            const std::vector<std::string> errors = ownErrorLines(engine.standardError());
            ASSERT_EQ(errors.size(), 1u) << engine.standardError();
            EXPECT_EQ(errors[0],
                      "Failed to allocate memory for transposition table: std::bad_alloc");
        }
    if (run == 0) GTEST_SKIP() << "no case runs on this build";
}

// The position is the agent's, whichever search is handed it.
class RefusedPosition : public test::EverySearchSession {};
TESSOVAR_OVER_EVERY_SEARCH(RefusedPosition);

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
TEST_P(RefusedPosition, MovesArePlayedUpToTheFirstIllegalOne) {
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
TEST_P(RefusedPosition, AFenThatIsNoChessPositionLeavesThePositionAsItWas) {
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
TEST_P(RefusedPosition, OddButHarmlessFieldsAreReadAsBefore) {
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
