// The "position", "go", "perft" and "ucinewgame" handlers: what each line leaves in the agent
// and what the search it starts is limited by.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "search/time_manager.h"
#include "support/board.h"
#include "support/engine_process.h"
#include "support/uci_session.h"
#include "uci/search_agent.h"

namespace tessovar {
// Failures show the limits field by field.
void PrintTo(const SearchLimits& l, std::ostream* out) {
    *out << "{mode " << l.searchMode << ", wtime " << l.whiteTime << ", winc " << l.whiteIncrement
         << ", btime " << l.blackTime << ", binc " << l.blackIncrement << ", depth " << l.depth
         << ", movestogo " << l.movesToGo << ", movetime " << l.moveTime << "}";
}
}  // namespace tessovar

using namespace tessovar;
using tessovar::test::EngineProcess;

namespace {

// A bare FEN, so its users put "position fen " in front of it; BLACK_TO_MOVE below is already a
// whole command line.
constexpr const char* KIWIPETE =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
constexpr const char* BLACK_TO_MOVE =
    "position fen rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";

// Positions are compared by their keys, so a test using this notices a difference only where the
// key has one.
Key keyOf(const char* fen) {
    Board board = test::boardFromFen(fen);
    return board.getKey();
}

using PositionCommand = tessovar::test::UciSession;

// The cases share one board and their order matters. The endgame position is set between the
// "startpos" lines so that a line which did nothing would leave the wrong key behind. The last two
// expect the position after g1f3 g8f6, left by the case before them. Castling is written as the
// king's two-square move: e1g1 e8c8 also moves both rooks and uses up all castling rights.
TEST_F(PositionCommand, SetsTheBoardFromEachFormOfTheLine) {
    struct Case {
        const char* line;
        const char* expectedFen;
    };
    const Case cases[] = {
        {"position fen 8/8/8/4k3/8/8/8/4K3 w - - 0 1", "8/8/8/4k3/8/8/8/4K3 w - - 0 1"},
        {"position startpos", START_FEN},
        {"position startpos moves e2e4 e7e5",
         "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2"},
        // The list is always played from the start position, never from the board as it is.
        {"position startpos moves e2e4 e7e5",
         "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2"},
        {"position fen 8/8/8/4k3/8/8/8/4K3 w - - 0 1", "8/8/8/4k3/8/8/8/4K3 w - - 0 1"},
        {"position startpos moves ", START_FEN},
        {"position fen 8/8/8/4k3/8/8/8/4K3 w - - 0 1", "8/8/8/4k3/8/8/8/4K3 w - - 0 1"},
        {"position startpos moves", START_FEN},
        {"position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1g1 e8c8",
         "2kr3r/8/8/8/8/8/8/R4RK1 w - - 2 2"},
        {"position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves",
         "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"},
        {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 moves g1f3 g8f6",
         "rnbqkb1r/pppppppp/5n2/8/8/5N2/PPPPPPPP/RNBQKB1R w KQkq - 2 2"},
        // Lines that match none of the forms change nothing.
        {"position", "rnbqkb1r/pppppppp/5n2/8/8/5N2/PPPPPPPP/RNBQKB1R w KQkq - 2 2"},
        {"position e2e4", "rnbqkb1r/pppppppp/5n2/8/8/5N2/PPPPPPPP/RNBQKB1R w KQkq - 2 2"},
    };
    for (const Case& c : cases) {
        execute(c.line);
        EXPECT_EQ(agent->board.getKey(), keyOf(c.expectedFen)) << c.line;
    }
    EXPECT_TRUE(captured.all().empty());
}

// Every limit is first given a value that a fresh SearchLimits does not hold, so a field the reset
// forgot would show. The stored entry must be gone while the table's address stays the same: the
// table is cleared, not rebuilt, and keeps its 128 MB.
TEST_F(PositionCommand, NewGameResetsTheBoardTheLimitsAndTheTableButNotItsSize) {
    execute(std::string("position fen ") + KIWIPETE);
    agent->limits = SearchLimits{FIXED_TIME, 9, 9, 9, 9, 9, 9, 9};
    agent->searchGeneration = 7;
    const Key key = 0x0fedcba987654321ULL;
    Move move{D2, D4, EMPTY, 0, 0};
    agent->hashPut(key, 10, 3, 0, SearchAgent::LOWER_BOUND, move);
    const auto* table = agent->hashTable.get();

    execute("ucinewgame");
    EXPECT_EQ(agent->board.getKey(), keyOf(START_FEN));
    EXPECT_EQ(agent->limits, SearchLimits{});
    EXPECT_EQ(agent->searchGeneration, 0);
    SearchAgent::HashData data;
    EXPECT_FALSE(agent->hashGet(key, data, 0));
    EXPECT_EQ(agent->hashTable.get(), table);
    EXPECT_EQ(agent->hashSize, 128u);
    EXPECT_TRUE(captured.all().empty());
}

// What the fields of the agent's limits hold before each "go" line; the fields a line does
// not name keep them.
constexpr SearchLimits EARLIER{TIMED, 11, 12, 13, 14, 15, 16, 17};

// How the time manager of that line's search reads its limits.
struct Settings {
    // True for the timed and fixed-time modes; these are also the cases with a budget other than
    // 0.
    bool watchesClock;
    bool waitsForStop;
    // A fixed depth comes through as given, even 0. Clocked and infinite searches get 80, and the
    // "movestogo" and "searchmoves" modes get 5, whatever depth the limits still hold.
    int depthLimit;
    // In milliseconds, for the side to move, and 0 when the clock is not watched.
    std::int64_t budget;
};

// The limits and the settings are checked apart because a field can be left in the agent without
// having an effect: a timed line keeps the earlier depth of 15, yet its search may go to 80.
struct GoCase {
    const char* before;  // a line run to its end first, or nullptr
    const char* line;
    SearchLimits limits;  // what the line leaves in the agent
    Settings settings;
};

using GoCommand = PositionCommand;

// The budget's share varies with the clock: 60000 ms gives 2400, a 25th, while 1000 ms gives 52,
// about a 19th. With "movestogo 20" it is 60000 / 20 = 3000. No overhead is set in this session,
// so nothing is taken off these figures.
TEST_F(GoCommand, EachLineSetsItsModeAndFieldsAndLimitsItsSearch) {
    const SearchLimits& E = EARLIER;
    // The limits run mode, white's time and increment, black's time and increment, depth, moves to
    // go, move time. A recognised clock line sets all the clock fields and writes 0 for those it
    // does not name: "go depth 5 wtime 1000" leaves black's time at 0, not 13, and moves to go at
    // 0, not 16. Other lines change just the mode and their own field.
    const GoCase cases[] = {
        {nullptr,
         "go wtime 60000 btime 55000 winc 1000 binc 1000",
         {TIMED, 60000, 1000, 55000, 1000, E.depth, 0, E.moveTime},
         {true, false, 80, 3400}},  // the clock's share, 60000 / 25, and the increment
        {nullptr,
         "go wtime 60000 btime 60000 movestogo 20",
         {TIMED, 60000, 0, 60000, 0, E.depth, 20, E.moveTime},
         {true, false, 80, 3000}},
        // Without "wtime" the clock line is not recognised at all.
        {nullptr,
         "go btime 60000 binc 0",
         {FIXED_DEPTH, E.whiteTime, E.whiteIncrement, E.blackTime, E.blackIncrement, 1, E.movesToGo,
          E.moveTime},
         {false, false, 1, 0}},
        {nullptr,
         "go depth 7",
         {FIXED_DEPTH, E.whiteTime, E.whiteIncrement, E.blackTime, E.blackIncrement, 7, E.movesToGo,
          E.moveTime},
         {false, false, 7, 0}},
        {nullptr,
         "go depth",
         {FIXED_DEPTH, E.whiteTime, E.whiteIncrement, E.blackTime, E.blackIncrement, 0, E.movesToGo,
          E.moveTime},
         {false, false, 0, 0}},
        {nullptr,
         "go",
         {FIXED_DEPTH, E.whiteTime, E.whiteIncrement, E.blackTime, E.blackIncrement, 1, E.movesToGo,
          E.moveTime},
         {false, false, 1, 0}},
        {nullptr,
         "go nodes 5000",
         {FIXED_DEPTH, E.whiteTime, E.whiteIncrement, E.blackTime, E.blackIncrement, 1, E.movesToGo,
          E.moveTime},
         {false, false, 1, 0}},
        {nullptr,
         "go mate 3",
         {FIXED_DEPTH, E.whiteTime, E.whiteIncrement, E.blackTime, E.blackIncrement, 1, E.movesToGo,
          E.moveTime},
         {false, false, 1, 0}},
        {nullptr,
         "go movestogo 30",
         {MOVES_TO_GO, E.whiteTime, E.whiteIncrement, E.blackTime, E.blackIncrement, E.depth, 30,
          E.moveTime},
         {false, false, 5, 0}},
        {nullptr,
         "go movetime 2000",
         {FIXED_TIME, E.whiteTime, E.whiteIncrement, E.blackTime, E.blackIncrement, E.depth,
          E.movesToGo, 2000},
         {true, false, 80, 2000}},
        {nullptr,
         "go searchmoves e2e4 d2d4",
         {SEARCH_MOVES, E.whiteTime, E.whiteIncrement, E.blackTime, E.blackIncrement, E.depth,
          E.movesToGo, E.moveTime},
         {false, false, 5, 0}},
        {nullptr,
         "go infinite",
         {INFINITE, E.whiteTime, E.whiteIncrement, E.blackTime, E.blackIncrement, E.depth,
          E.movesToGo, E.moveTime},
         {false, true, 80, 0}},
        {nullptr,
         "go ponder",
         {INFINITE, E.whiteTime, E.whiteIncrement, E.blackTime, E.blackIncrement, E.depth,
          E.movesToGo, E.moveTime},
         {false, true, 80, 0}},
        // The clock check comes first.
        {nullptr,
         "go depth 5 wtime 1000",
         {TIMED, 1000, 0, 0, 0, E.depth, 0, E.moveTime},
         {true, false, 80, 52}},
        // Clock times with "ponder" or "infinite" wait for "ponderhit" or "stop".
        {nullptr,
         "go wtime 1000 btime 1000 ponder",
         {INFINITE, 1000, 0, 1000, 0, E.depth, 0, E.moveTime},
         {false, true, 80, 0}},
        {nullptr,
         "go ponder wtime 1000 btime 1000 winc 10 binc 20",
         {INFINITE, 1000, 10, 1000, 20, E.depth, 0, E.moveTime},
         {false, true, 80, 0}},
        {nullptr,
         "go wtime 1000 btime 1000 infinite",
         {INFINITE, 1000, 0, 1000, 0, E.depth, 0, E.moveTime},
         {false, true, 80, 0}},
        // Neither a fixed depth nor an infinite search carries over into a timed one.
        {"go depth 3",
         "go wtime 60000 btime 60000",
         {TIMED, 60000, 0, 60000, 0, E.depth, 0, E.moveTime},
         {true, false, 80, 2400}},
        {"go infinite",
         "go wtime 60000 btime 60000",
         {TIMED, 60000, 0, 60000, 0, E.depth, 0, E.moveTime},
         {true, false, 80, 2400}},
        {"go infinite",
         "go depth 2",
         {FIXED_DEPTH, E.whiteTime, E.whiteIncrement, E.blackTime, E.blackIncrement, 2, E.movesToGo,
          E.moveTime},
         {false, false, 2, 0}},
        // Black to move spends black's clock.
        {BLACK_TO_MOVE,
         "go wtime 300000 btime 3000",
         {TIMED, 300000, 0, 3000, 0, E.depth, 0, E.moveTime},
         {true, false, 80, 157}},
    };
    for (const GoCase& c : cases) {
        SCOPED_TRACE(c.line);
        // Puts the start position back, so that a position set by one case cannot decide whose
        // clock the next one spends.
        agent->newGame();
        if (c.before) {
            execute(c.before);
            agent->finishSearches();
        }
        // The mode is carried over from the line run before, while the other fields take the
        // marker values. Were the mode overwritten as well, a timed line after "go infinite" would
        // start from TIMED and could not show that it replaces INFINITE.
        const SearchMode mode = agent->limits.searchMode;
        agent->limits = E;
        agent->limits.searchMode = mode;
        // Drops the answer of the line run before; otherwise "go depth 3" would add a second
        // "bestmove " to the count at the end of the case.
        captured.clear();

        execute(c.line);
        // The fields are final once the handler returns; the search works on its own copy.
        EXPECT_EQ(agent->limits, c.limits);
        // Built from the agent's limits, side to move and overhead, so the checks need not look
        // into the running search. The side matters in the last case: black's 3000 ms gives 157,
        // where white's 300000 would give 11111.
        const TimeManager time(agent->limits, agent->board.sideToMove, agent->playing.moveOverhead);
        EXPECT_EQ(time.watchesClock(), c.settings.watchesClock);
        EXPECT_EQ(time.waitsForStop(), c.settings.waitsForStop);
        EXPECT_EQ(time.depthLimit(), c.settings.depthLimit);
        EXPECT_EQ(time.budgetMs(), c.settings.budget);

        // The infinite cases do not end without this. Waiting for the end comes second, so that
        // the answer is in before it is counted; a search that had already finished must still
        // have answered just once.
        agent->stopSearch();
        agent->finishSearches();
        EXPECT_EQ(captured.count("bestmove "), 1u);
    }
}

// The deepest "info depth" of the lines, 0 when there is none.
int deepestIteration(const std::vector<std::string>& lines) {
    int deepest = 0;
    // The prefix "info depth " is 11 characters long, so the number starts at index 11, and
    // std::stoi stops at the first character that is not a digit: "info depth 12 seldepth 18"
    // counts as 12. Lines such as "info currmove" are passed over.
    for (const std::string& line : lines)
        if (line.rfind("info depth ", 0) == 0)
            deepest = std::max(deepest, std::stoi(line.substr(11)));
    return deepest;
}

// Shows in a real process that the depth limits checked above are what a search reaches. "go nodes
// 5000" stops at depth 1, as a plain "go" does, since the node count is not used.
TEST(GoSearch, EachLineSearchesAsDeepAsItAsksAndAnswersWithoutAStop) {
    struct Case {
        const char* line;
        int deepest;
    };
    const Case cases[] = {
        {"go depth 3", 3},
        {"go", 1},
        {"go nodes 5000", 1},
        {"go movestogo 30", 5},
        {"go searchmoves e2e4 d2d4", 5},
        {"go depth", 0},
    };
    EngineProcess engine;
    for (const Case& c : cases) {
        engine.send(c.line);
        const auto lines = engine.readUntil("bestmove ");
        ASSERT_FALSE(lines.empty()) << c.line;
        EXPECT_EQ(deepestIteration(lines), c.deepest) << c.line;
        // Checks both directions: depth 0 has no iteration and must answer "(none)", and a search
        // that completed one must name a move.
        EXPECT_EQ(lines.back() == "bestmove (none)", c.deepest == 0) << c.line;
    }
    // A clock of 300 ms of processor time ends the search by itself.
    engine.send("go movetime 300");
    // The wait is far longer than the 300 ms asked for because processor time can pass much more
    // slowly than real time on a busy machine.
    EXPECT_FALSE(engine.readUntil("bestmove ", std::chrono::seconds(20)).empty());
    engine.send("quit");
    // A clean exit code and an empty error stream cover the whole run, including each search made
    // above.
    EXPECT_EQ(engine.waitForExit(), 0);
    EXPECT_EQ(engine.standardError(), "");
}

using PerftCommand = PositionCommand;

TEST_F(PerftCommand, CountsFromTheCurrentPositionToTheGivenDepth) {
    struct Case {
        // A std::string and not a pointer, because one case joins its text at run time and the
        // temporary would be gone before the loop reads it.
        std::string position;
        const char* line;
        int depth;
        const char* finished;
    };
    // Depth 0, also taken when the number is left out, counts the position itself and gives 1.
    // After e2e4 the side to move is black, with 20 replies, so a count of 20 at depth 1 is for
    // the position on the board.
    const Case cases[] = {
        {"position startpos", "perft 4", 4, "info Finished perft: 197281"},
        {"position startpos", "perft", 0, "info Finished perft: 1"},
        {"position startpos", "perft 0", 0, "info Finished perft: 1"},
        {std::string("position fen ") + KIWIPETE, "perft 2", 2, "info Finished perft: 2039"},
        {"position startpos moves e2e4", "perft 1", 1, "info Finished perft: 20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        execute(c.position);
        // Set to another mode first, so that FIXED_DEPTH below can only come from the command.
        agent->limits.searchMode = INFINITE;
        const Key before = agent->board.getKey();
        captured.clear();
        execute(c.line);
        EXPECT_EQ(agent->limits.searchMode, FIXED_DEPTH);
        EXPECT_EQ(agent->limits.depth, c.depth);
        // The count plays through the moves of the tree, and the agent's board must come out of it
        // unchanged.
        EXPECT_EQ(agent->board.getKey(), before);
        // Read straight after the command with no wait, so the count has to be finished, and its
        // last line written, before the handler returns.
        const auto lines = captured.all();
        // Ends the test here if lines are missing, since front() and back() are undefined on an
        // empty vector. More lines may stand between the first and the last.
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines.front(), "info Executing perft...");
        EXPECT_EQ(lines.back(), c.finished);
    }
}

}  // namespace
