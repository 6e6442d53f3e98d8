// The command loop and the search threads: stops that race with the start of a search,
// searches queued behind one another, commands that must wait for a running search, and the
// best move an infinite search holds back until it is asked for.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "search/simple_pv_search.h"
#include "support/engine_process.h"
#include "support/searches.h"
#include "support/uci_session.h"
#include "uci/search_agent.h"
#include "uci/uci.h"

using namespace tessovar;
using namespace std::chrono_literals;
using tessovar::test::CapturedLines;
using tessovar::test::EngineProcess;
using tessovar::test::SearchRow;

namespace {

// Only the two kings: the search reaches its deepest iteration within milliseconds.
constexpr const char* BARE_KINGS = "position fen 8/8/8/4k3/8/8/8/4K3 w - - 0 1";
// White mates with d1d8, which no move of the start position resembles.
constexpr const char* MATE_IN_ONE = "position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1";

std::size_t countStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

std::size_t indexOf(const std::vector<std::string>& lines, const std::string& prefix) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind(prefix, 0) == 0) return i;
    return lines.size();
}

// A line as one of the two threads writes it; two writes mixed into one line would not be.
bool wellFormed(const std::string& line) {
    for (const char* prefix : {"info ", "bestmove ", "id ", "option name "})
        if (line.rfind(prefix, 0) == 0) return true;
    return line == "readyok" || line == "uciok";
}

// The engine binary of this build, banner read, with the row's search. A TSan build's engine
// reports races on its standard error and exits with a failure status, so every test ends by
// checking both.
class ConcurrencyEngine : public ::testing::TestWithParam<SearchRow> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(engine.readLine()) << "no banner";
        tessovar::test::chooseSearch(engine, GetParam());
    }

    // Sends "quit" and returns what the engine writes until it has ended.
    std::vector<std::string> quit() {
        engine.send("quit");
        auto rest = engine.readAll(10s);
        EXPECT_EQ(engine.waitForExit(), 0);
        EXPECT_EQ(engine.standardError(), "");
        return rest;
    }

    EngineProcess engine;
};

TEST_P(ConcurrencyEngine, AStopSentRightBehindGoEndsTheSearchThatGoStarted) {
    // The stop usually arrives before the search thread has started.
    for (int i = 0; i < 20; ++i) {
        engine.send("go infinite");
        engine.send("stop");
        const auto lines = engine.readUntil("bestmove ", 10s);
        ASSERT_FALSE(lines.empty()) << "go " << i << " was never answered";
    }
    engine.send("isready");
    const auto lines = engine.readUntil("readyok");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(countStartingWith(lines, "bestmove "), 0u);
    EXPECT_EQ(countStartingWith(quit(), "bestmove "), 0u);
}

TEST_P(ConcurrencyEngine, EveryGoIsAnsweredAndOneStopEndsAllThatAreWaiting) {
    engine.send("go depth 4");
    engine.send("go depth 4");
    ASSERT_FALSE(engine.readUntil("bestmove ").empty());
    ASSERT_FALSE(engine.readUntil("bestmove ").empty());

    // The second search waits for the first; the stop covers both.
    engine.send("go infinite");
    engine.send("go infinite");
    engine.send("isready");
    ASSERT_FALSE(engine.readUntil("readyok").empty());
    engine.send("stop");
    ASSERT_FALSE(engine.readUntil("bestmove ", 10s).empty());
    ASSERT_FALSE(engine.readUntil("bestmove ", 10s).empty());
    EXPECT_EQ(countStartingWith(quit(), "bestmove "), 0u);
}

TEST_P(ConcurrencyEngine, AStopWhileIdleIsSilentAndNotRemembered) {
    engine.send("stop");
    engine.send("ponderhit");
    engine.send("isready");
    EXPECT_EQ(engine.readLine(), "readyok");

    // Had the idle stop been kept, this search would end after its first iteration.
    engine.send("go infinite");
    const auto early = engine.readAll(500ms);
    EXPECT_EQ(countStartingWith(early, "bestmove "), 0u);
    EXPECT_GT(countStartingWith(early, "info depth "), 0u);
    engine.send("stop");
    EXPECT_FALSE(engine.readUntil("bestmove ", 10s).empty());
    EXPECT_EQ(countStartingWith(quit(), "bestmove "), 0u);
}

TEST_P(ConcurrencyEngine, ATimedSearchAfterAStoppedInfiniteOneEndsOnItsClock) {
    engine.send("go infinite");
    ASSERT_FALSE(engine.readUntil("info depth 2").empty());
    engine.send("stop");
    ASSERT_FALSE(engine.readUntil("bestmove ", 10s).empty());

    // 2000 ms on the clock: a budget of 105 ms.
    engine.send("go wtime 2000 btime 2000");
    const auto lines = engine.readUntil("bestmove ", 20s);
    ASSERT_FALSE(lines.empty()) << "the timed search did not end by itself";
    // The earlier stop is not this search's: it deepens past its first iteration.
    EXPECT_GT(countStartingWith(lines, "info depth 2"), 0u);
    EXPECT_EQ(countStartingWith(quit(), "bestmove "), 0u);
}

TEST_P(ConcurrencyEngine, PonderSearchesRunUntilPonderhitOrStop) {
    struct Case {
        const char* go;
        const char* release;
    };
    // With 1000 ms on the clock a timed search would have a budget of 52 ms.
    const Case cases[] = {
        {"go ponder", "ponderhit"},
        {"go wtime 1000 btime 1000 ponder", "ponderhit"},
        {"go wtime 1000 btime 1000 winc 0 binc 0 infinite", "stop"},
    };
    for (const Case& c : cases) {
        engine.send(c.go);
        const auto early = engine.readAll(700ms);
        EXPECT_EQ(countStartingWith(early, "bestmove "), 0u) << c.go;
        engine.send(c.release);
        // Past a ponderhit the modern search thinks on within the line's limits: a clock's
        // budget, or none at all.
        if (!GetParam().ponderhitEndsUnlimitedSearch && !std::strstr(c.go, "wtime"))
            engine.send("stop");
        EXPECT_FALSE(engine.readUntil("bestmove ", 10s).empty()) << c.go;
    }
    EXPECT_EQ(countStartingWith(quit(), "bestmove "), 0u);
}

TEST_P(ConcurrencyEngine, IsReadyIsAnsweredAtOnceWhileASearchRuns) {
    engine.send("go infinite");
    ASSERT_FALSE(engine.readUntil("info depth 3").empty());
    std::chrono::microseconds slowest{0};
    for (int i = 0; i < 5; ++i) {
        const auto sent = std::chrono::steady_clock::now();
        engine.send("isready");
        const auto lines = engine.readUntil("readyok", 5s);
        const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - sent);
        ASSERT_FALSE(lines.empty());
        slowest = std::max(slowest, took);
        for (const auto& line : lines) EXPECT_TRUE(wellFormed(line)) << line;
        EXPECT_EQ(countStartingWith(lines, "bestmove "), 0u);
    }
    RecordProperty("slowestReadyOkMicroseconds", static_cast<int>(slowest.count()));
    EXPECT_LT(slowest, 100ms);
    engine.send("stop");
    EXPECT_FALSE(engine.readUntil("bestmove ", 10s).empty());
    EXPECT_EQ(countStartingWith(quit(), "bestmove "), 0u);
}

TEST_P(ConcurrencyEngine, CommandsThatLeaveARunningSearchAloneAreAnsweredAtOnce) {
    engine.send("go infinite");
    ASSERT_FALSE(engine.readUntil("info depth 3").empty());
    // The position and options change under the search, which works on copies of its own.
    engine.send("position startpos moves e2e4 e7e5");
    engine.send(
        "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    engine.send("setoption name Threads value 2");
    engine.send("setoption name Ponder value false");
    engine.send("perft 2");
    engine.send("uci");
    engine.send("isready");
    const auto lines = engine.readUntil("readyok", 20s);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(countStartingWith(lines, "info Finished perft: 2039"), 1u);
    EXPECT_EQ(countStartingWith(lines, "uciok"), 1u);
    EXPECT_EQ(countStartingWith(lines, "bestmove "), 0u);
    engine.send("stop");
    EXPECT_FALSE(engine.readUntil("bestmove ", 10s).empty());
    EXPECT_EQ(countStartingWith(quit(), "bestmove "), 0u);
}

// Each test starts engines of its own, with the row's search.
class ConcurrencyEngineTable : public ::testing::TestWithParam<SearchRow> {};

TEST_P(ConcurrencyEngineTable, CommandsThatTouchTheTableEndTheRunningSearchFirst) {
    for (const char* command :
         {"ucinewgame", "setoption name Hash value 16", "setoption name Clear Hash"}) {
        SCOPED_TRACE(command);
        EngineProcess engine;
        tessovar::test::chooseSearch(engine, GetParam());
        engine.send("go infinite");
        ASSERT_FALSE(engine.readUntil("info depth 3").empty());
        engine.send(command);
        engine.send("isready");
        // The search is answered before the command is done, so before "readyok".
        const auto lines = engine.readUntil("readyok", 10s);
        ASSERT_FALSE(lines.empty()) << "no readyok: the command loop is stuck";
        EXPECT_EQ(countStartingWith(lines, "bestmove "), 1u);
        EXPECT_LT(indexOf(lines, "bestmove "), indexOf(lines, "readyok"));

        engine.send("go depth 3");
        EXPECT_FALSE(engine.readUntil("bestmove ").empty());
        engine.send("quit");
        EXPECT_EQ(countStartingWith(engine.readAll(10s), "bestmove "), 0u);
        EXPECT_EQ(engine.waitForExit(), 0);
        EXPECT_EQ(engine.standardError(), "");
    }
}

TEST_P(ConcurrencyEngineTable, QuitDuringASearchAnswersItAndExitsWithinASecond) {
    struct Case {
        const char* position;
        const char* go;
        const char* running;  // a line that shows the search under way
    };
    const Case cases[] = {
        {"position startpos", "go infinite", "info depth 3"},
        {BARE_KINGS, "go infinite", "info depth 80"},  // holding its best move
        {"position startpos", "go ponder", "info depth 3"},
        {"position startpos", "go wtime 600000 btime 600000", "info depth 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.go);
        EngineProcess engine;
        tessovar::test::chooseSearch(engine, GetParam());
        engine.send(c.position);
        engine.send(c.go);
        ASSERT_FALSE(engine.readUntil(c.running).empty());
        const auto sent = std::chrono::steady_clock::now();
        engine.send("quit");
        const auto rest = engine.readAll(10s);
        const auto status = engine.waitForExit();
        EXPECT_LT(std::chrono::steady_clock::now() - sent, 1s);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(countStartingWith(rest, "bestmove "), 1u);
        EXPECT_EQ(engine.standardError(), "");
    }
}

TEST_P(ConcurrencyEngineTable, AFinishedInfiniteSearchHoldsItsBestMoveUntilAskedForIt) {
    struct Case {
        const char* go;
        const char* release;
    };
    const Case cases[] = {
        {"go infinite", "stop"},
        {"go ponder", "ponderhit"},
        {"go wtime 1000 btime 1000 ponder", "ponderhit"},
    };
    EngineProcess engine;
    tessovar::test::chooseSearch(engine, GetParam());
    engine.send(BARE_KINGS);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.go);
        engine.send(c.go);
        ASSERT_FALSE(engine.readUntil("info depth 80").empty());
        EXPECT_EQ(countStartingWith(engine.readAll(500ms), "bestmove "), 0u);
        engine.send(c.release);
        if (!GetParam().ponderhitEndsUnlimitedSearch && !std::strstr(c.go, "wtime"))
            engine.send("stop");
        EXPECT_FALSE(engine.readUntil("bestmove ", 10s).empty());
    }
    // A search with a depth of its own answers as soon as it is done.
    engine.send("go depth 80");
    EXPECT_FALSE(engine.readUntil("bestmove ", 10s).empty());
    engine.send("quit");
    EXPECT_EQ(countStartingWith(engine.readAll(10s), "bestmove "), 0u);
    EXPECT_EQ(engine.waitForExit(), 0);
    EXPECT_EQ(engine.standardError(), "");
}

TESSOVAR_OVER_EVERY_SEARCH_AND_THREADS(ConcurrencyEngine);
TESSOVAR_OVER_EVERY_SEARCH_AND_THREADS(ConcurrencyEngineTable);

// In-process, so that a thread sanitizer sees the command loop's thread (the test's) and the
// search threads share the agent.
using ConcurrencyAgent = tessovar::test::EverySearchSession;
TESSOVAR_OVER_EVERY_SEARCH_AND_THREADS(ConcurrencyAgent);

// A command that must return although a search runs; a deadlock fails the test instead of
// hanging the suite.
void executeWithin(Uci& uci, const std::string& line, std::chrono::seconds limit) {
    std::promise<void> done;
    std::future<void> returned = done.get_future();
    std::thread runner([&] {
        tessovar::test::execute(uci, line);
        done.set_value();
    });
    if (returned.wait_for(limit) != std::future_status::ready) {
        std::fprintf(stderr, "\"%s\" did not return: deadlock\n", line.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    runner.join();
}

TEST_P(ConcurrencyAgent, AStopRightBehindGoEndsThatSearch) {
    for (std::size_t i = 1; i <= 30; ++i) {
        execute("go infinite");
        execute("stop");
        ASSERT_TRUE(captured.waitForCount("bestmove ", i, 10s)) << "go " << i;
    }
    agent->finishSearches();
    EXPECT_EQ(captured.count("bestmove "), 30u);
}

TEST_P(ConcurrencyAgent, OneStopEndsEverySearchStartedSoFar) {
    execute("go infinite");
    execute("go infinite");
    execute("go ponder");
    ASSERT_TRUE(captured.waitFor("info depth 2"));
    execute("stop");
    EXPECT_TRUE(captured.waitForCount("bestmove ", 3, 10s));
    // Nothing is left over for the next search.
    captured.clear();
    execute("go depth 3");
    ASSERT_TRUE(captured.waitFor("bestmove "));
    EXPECT_GT(captured.count("info depth 3"), 0u);
}

TEST_P(ConcurrencyAgent, ASearchKeepsThePositionAndLimitsOfItsOwnGo) {
    execute(MATE_IN_ONE);
    execute("go infinite");
    ASSERT_TRUE(captured.waitFor("info depth 3"));
    // Everything the next "go" would read changes under the running search.
    execute("position startpos moves e2e4");
    agent->goLine = "go depth 1";
    agent->limits.searchMode = FIXED_DEPTH;
    agent->limits.depth = 1;
    agent->limits.whiteTime = agent->limits.blackTime = 1;
    EXPECT_EQ(captured.count("bestmove "), 0u);
    execute("stop");
    ASSERT_TRUE(captured.waitFor("bestmove "));
    agent->finishSearches();
    const auto lines = captured.all();
    EXPECT_EQ(lines[indexOf(lines, "bestmove ")].rfind("bestmove d1d8", 0), 0u);
}

TEST_P(ConcurrencyAgent, CommandsDuringASearchEitherLeaveItAloneOrEndItFirst) {
    struct Case {
        const char* line;
        bool endsTheSearch;
        const char* answer;  // a line the command writes, or nullptr
    };
    const Case cases[] = {
        {"isready", false, "readyok"},
        {"uci", false, "uciok"},
        {"position startpos moves d2d4", false, nullptr},
        {"setoption name Threads value 2", false, nullptr},
        {"setoption name Ponder value false", false, nullptr},
        {"perft 3", false, "info Finished perft: "},
        {"ucinewgame", true, nullptr},
        {"setoption name Hash value 16", true, nullptr},
        {"setoption name Clear Hash", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        captured.clear();
        execute("go infinite");
        ASSERT_TRUE(captured.waitFor("info depth 2"));
        executeWithin(*uci, c.line, 20s);
        EXPECT_EQ(captured.count("bestmove "), c.endsTheSearch ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(captured.count(c.answer), 1u);
        }
        execute("stop");
        agent->finishSearches();
        EXPECT_EQ(captured.count("bestmove "), 1u);
    }
}

TEST_P(ConcurrencyAgent, AScriptThroughTheCommandLoop) {
    std::istringstream script(
        "go infinite\n"
        "isready\n"
        "position startpos moves e2e4 e7e5\n"
        "stop\n"
        "go depth 3\n"
        "go infinite\n"
        "setoption name Clear Hash\n"
        "go wtime 300 btime 300\n"
        "ucinewgame\n"
        "go ponder\n"
        "ponderhit\n"
        "go infinite\n"
        "quit\n"
        "go depth 1\n");
    uci->commandLoop(script);
    agent->finishSearches();
    EXPECT_EQ(captured.count("bestmove "), 6u);
    EXPECT_EQ(captured.count("readyok"), 1u);
    EXPECT_TRUE(script.good()) << "the loop must end at quit, not at the end of the script";
}

// Thread creation fails for an ordinary user whose process limit is used up, so a child
// running as root first becomes the unprivileged user "nobody".
bool forbidNewThreads() {
    if (getuid() == 0 && setuid(65534) != 0) return false;
    const rlimit none{0, 0};
    if (setrlimit(RLIMIT_NPROC, &none) != 0) return false;
    std::thread probe;
    try {
        probe = std::thread([] {});
    } catch (const std::system_error&) {
        return true;
    }
    probe.join();
    return false;
}

class ConcurrencyThreadStartDeathTest : public ::testing::TestWithParam<SearchRow> {};
TESSOVAR_OVER_EVERY_SEARCH(ConcurrencyThreadStartDeathTest);

TEST_P(ConcurrencyThreadStartDeathTest, WithoutAThreadTheSearchRunsOnTheCommandLoopAndAnswers) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            alarm(10);  // a deadlock ends the child with a signal
            CapturedLines captured;
            Engine engine(captured.writer());
            auto execute = [&](const std::string& line) {
                tessovar::test::execute(engine.uci, line);
            };
            for (const std::string& command : tessovar::test::setupCommands(GetParam()))
                execute(command);
            execute(BARE_KINGS);
            execute("go infinite");
            if (!captured.waitFor("info depth 80", 5s)) std::_Exit(2);
            if (!forbidNewThreads()) std::_Exit(3);
            // No thread for this one: it runs here, already stopped, and the stop it implies
            // also releases the search that holds its best move.
            execute("go depth 5");
            if (captured.count("bestmove ") != 2) std::_Exit(4);
            execute("go infinite");
            if (captured.count("bestmove ") != 3) std::_Exit(5);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
