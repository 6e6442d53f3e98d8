// Storms of commands that end or disturb a running search, thousands of rounds at a time:
// every "go" is answered by exactly one legal "bestmove", an infinite or ponder search never
// answers before it is told to, "isready" is answered while a search runs, and the program
// ends at once on "quit" or the end of its input. Run under ThreadSanitizer they also show
// that none of it races.
//
// TESSOVAR_STORM_ROUNDS sets the rounds of each in-process storm, TESSOVAR_STORM_PROCESSES the
// engine processes started by the exit storm; TESSOVAR_STORM_SEED fixes the random choices.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <ext/stdio_filebuf.h>
#include <istream>
#include <iterator>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "board/tables.h"
#include "support/board.h"
#include "support/engine_process.h"
#include "support/legal_moves.h"
#include "support/searches.h"
#include "uci/engine.h"

using namespace tessovar;
using namespace std::chrono_literals;
using tessovar::test::bestMoveOf;
using tessovar::test::EngineProcess;
using tessovar::test::legalMoveTexts;
using tessovar::test::SearchRow;

namespace {

int fromEnvironment(const char* name, int fallback) {
    const char* text = std::getenv(name);
    const int value = text ? std::atoi(text) : 0;
    return value > 0 ? value : fallback;
}

std::uint32_t stormSeed() {
    static const std::uint32_t seed = [] {
        const char* text = std::getenv("TESSOVAR_STORM_SEED");
        return text ? static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10))
                    : std::random_device{}();
    }();
    return seed;
}

// The protocol lines the command loop and the search threads write, as they arrive.
class Output {
  public:
    static Output& instance() {
        static Output* const output = new Output();
        return *output;
    }

    static void sink(std::string_view line) { instance().add(line); }

    void add(std::string_view line) {
        std::lock_guard<std::mutex> lock(mutex);
        if (line.substr(0, 9) == "bestmove ") {
            ++bestMoves;
            lastBestMove = bestMoveOf(std::string(line));
        } else if (line == "readyok") {
            ++readyOks;
        }
        changed.notify_all();
    }

    int bestMoveCount() {
        std::lock_guard<std::mutex> lock(mutex);
        return bestMoves;
    }

    // Waits until `bestmove` and `readyok` have been seen that often; false on timeout.
    bool waitFor(int bestMoveTarget, int readyOkTarget, std::chrono::milliseconds timeout) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, timeout, [&] {
            return bestMoves >= bestMoveTarget && readyOks >= readyOkTarget;
        });
    }

    std::string lastMove() {
        std::lock_guard<std::mutex> lock(mutex);
        return lastBestMove;
    }

    void reset() {
        std::lock_guard<std::mutex> lock(mutex);
        bestMoves = readyOks = 0;
        lastBestMove.clear();
    }

  private:
    std::mutex mutex;
    std::condition_variable changed;
    int bestMoves = 0;
    int readyOks = 0;
    std::string lastBestMove;
};

// The command loop on a thread of its own, reading from a pipe as the program reads its
// standard input: commands arrive one by one while searches run.
class CommandLoopThread {
  public:
    explicit CommandLoopThread(Uci& uci) {
        int fds[2];
        if (::pipe(fds) != 0) std::abort();
        writeEnd = fds[1];
        buffer = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(fds[0], std::ios::in);
        input = std::make_unique<std::istream>(buffer.get());
        loop = std::thread([this, &uci] {
            uci.commandLoop(*input);
            finished.store(true);
        });
    }
    CommandLoopThread(const CommandLoopThread&) = delete;
    CommandLoopThread& operator=(const CommandLoopThread&) = delete;

    ~CommandLoopThread() {
        closeInput();
        loop.join();
    }

    void send(const std::string& line) {
        const std::string text = line + "\n";
        if (::write(writeEnd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            std::abort();
    }

    void closeInput() {
        if (writeEnd >= 0) ::close(writeEnd);
        writeEnd = -1;
    }

    // Whether the loop has returned within the timeout.
    bool ended(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!finished.load()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(100us);
        }
        return true;
    }

  private:
    int writeEnd = -1;
    std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> buffer;
    std::unique_ptr<std::istream> input;
    std::atomic<bool> finished{false};
    std::thread loop;
};

const char* const stormPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 b - - 0 10",
    "6k1/5p1p/8/8/8/7K/rr6/q2Q4 w - - 0 1",
};

// What ends the search of a round, and what else the round sends while the search runs.
enum class Ender { STOP, ISREADY, QUIT, UCINEWGAME, HASH, CLEAR_HASH, PONDERHIT };

// Runs `rounds` rounds of one kind on the in-process command loop. Each round sets a
// position, starts a search, waits a random moment (often none at all) and sends the
// command that ends or disturbs it; then the answer must arrive and be legal in the position
// the search was started on, even when another position was sent in between.
class Storm {
  public:
    Storm(Ender kind, const SearchRow& search)
        : kind(kind), search(search), random(stormSeed() + static_cast<int>(kind)) {
        initTables();
        Output::instance().reset();
        engine = std::make_unique<Engine>(Output::sink);
        loop = std::make_unique<CommandLoopThread>(engine->uci);
        tessovar::test::chooseSearch(*loop, search);
        loop->send("setoption name Hash value 1");
    }

    ~Storm() {
        loop.reset();
        engine.reset();
    }

    void run(int rounds) {
        const auto start = std::chrono::steady_clock::now();
        for (int round = 0; round < rounds && !::testing::Test::HasFailure(); ++round)
            playRound(round);
        // Nothing answers late: no search of an earlier round writes a second best move.
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(Output::instance().bestMoveCount(), goCount);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
        std::printf("%d rounds, %d searches in %lld ms (seed %u)\n", rounds, goCount,
                    static_cast<long long>(ms), stormSeed());
    }

  private:
    void pause() {
        switch (random() % 4) {
            case 0:
                return;
            case 1:
                std::this_thread::yield();
                return;
            case 2:
                std::this_thread::sleep_for(std::chrono::microseconds(random() % 200));
                return;
            default:
                std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        }
    }

    std::string randomPosition() { return stormPositions[random() % std::size(stormPositions)]; }

    // Starts a search that runs until stopped or for a long time; only an infinite or ponder
    // search is bound to wait for the command that ends it (a timed one may see its score
    // settle and finish early).
    void startSearch(const std::string& line) {
        loop->send(line);
        infiniteSearch = line.rfind("go infinite", 0) == 0 || line.rfind("go ponder", 0) == 0 ||
                         (line == "go" && !search.bareGoEnds);
    }

    void startLongSearch() {
        static const char* const lines[] = {"go infinite", "go depth 30",
                                            "go wtime 600000 btime 600000 winc 0 binc 0",
                                            "go movetime 60000"};
        startSearch(lines[random() % std::size(lines)]);
    }

    void playRound(int round) {
        const std::string fen = randomPosition();
        Board board = test::boardFromFen(fen);
        const auto legal = legalMoveTexts(board);
        loop->send("position fen " + fen);
        int searches = 1;
        int readyOks = readyOkCount;
        switch (kind) {
            case Ender::STOP:
                if (random() % 2)
                    startSearch("go infinite");
                else
                    startLongSearch();
                // A second search queued behind the first is answered as well.
                if (random() % 4 == 0) {
                    loop->send("go infinite");
                    ++searches;
                }
                pause();
                if (random() % 3 == 0) loop->send("position fen " + randomPosition());
                checkNoAnswerYet(round);
                loop->send("stop");
                break;
            case Ender::ISREADY: {
                // The answer comes while the search runs: an infinite one is stopped only
                // once "readyok" is in.
                const auto choice = random() % 3;
                startSearch(choice == 0 ? "go" : choice == 1 ? "go movetime 5" : "go infinite");
                pause();
                loop->send("isready");
                ++readyOks;
                if (infiniteSearch) {
                    ASSERT_TRUE(Output::instance().waitFor(goCount, readyOks, 10s))
                        << "round " << round << ": no readyok during the search";
                    checkNoAnswerYet(round);
                    loop->send("stop");
                }
                break;
            }
            case Ender::QUIT:
                startLongSearch();
                pause();
                checkNoAnswerYet(round);
                if (random() % 2)
                    loop->send("quit");
                else
                    loop->closeInput();
                break;
            case Ender::UCINEWGAME:
                startLongSearch();
                pause();
                checkNoAnswerYet(round);
                loop->send("ucinewgame");
                loop->send("isready");
                ++readyOks;
                break;
            case Ender::HASH:
            case Ender::CLEAR_HASH:
                startLongSearch();
                pause();
                checkNoAnswerYet(round);
                loop->send(kind == Ender::HASH
                               ? "setoption name Hash value " + std::to_string(1 + random() % 3)
                               : std::string("setoption name Clear Hash"));
                loop->send("isready");
                ++readyOks;
                break;
            case Ender::PONDERHIT:
                startSearch(random() % 2 ? "go ponder"
                                         : "go ponder wtime 600000 btime 600000 winc 0 binc 0");
                pause();
                checkNoAnswerYet(round);
                loop->send("ponderhit");
                // A search that thinks on after it, on the clock of its line or without one,
                // is stopped at some moment of that.
                if (!search.ponderhitEndsUnlimitedSearch) {
                    pause();
                    loop->send("stop");
                }
                break;
        }
        goCount += searches;
        readyOkCount = readyOks;
        const bool answered = Output::instance().waitFor(goCount, readyOkCount, 10s);
        ASSERT_TRUE(answered) << "round " << round << ": no answer (seed " << stormSeed() << ")";
        EXPECT_EQ(Output::instance().bestMoveCount(), goCount) << "round " << round;
        EXPECT_TRUE(legal.count(Output::instance().lastMove()))
            << "round " << round << ": " << Output::instance().lastMove() << " in " << fen;
        if (kind == Ender::QUIT) {
            // The loop has returned without waiting for the search; the next round starts a
            // new one, as a new process would.
            EXPECT_TRUE(loop->ended(1s)) << "round " << round;
            loop = std::make_unique<CommandLoopThread>(engine->uci);
        }
    }

    // An infinite or ponder search has not answered before it was asked to.
    void checkNoAnswerYet(int round) {
        if (!infiniteSearch) return;
        EXPECT_EQ(Output::instance().bestMoveCount(), goCount) << "round " << round;
    }

    Ender kind;
    const SearchRow search;
    std::mt19937 random;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<CommandLoopThread> loop;
    int goCount = 0;
    int readyOkCount = 0;
    bool infiniteSearch = false;
};

// A search on several threads does more at every start and stop, and a thread sanitizer follows
// each of its threads: it gets as many rounds in all, shared among its threads.
int stormRounds(const SearchRow& search) {
    return std::max(fromEnvironment("TESSOVAR_STORM_ROUNDS", 2500) / search.threads, 1);
}

// Every storm runs over every search, and over the modern search on four threads.
class ConcurrencyStorm : public ::testing::TestWithParam<SearchRow> {};
TESSOVAR_OVER_EVERY_SEARCH_AND_THREADS(ConcurrencyStorm);

}  // namespace

TEST_P(ConcurrencyStorm, GoAndStop) {
    Storm(Ender::STOP, GetParam()).run(stormRounds(GetParam()));
}

TEST_P(ConcurrencyStorm, GoAndIsready) {
    Storm(Ender::ISREADY, GetParam()).run(stormRounds(GetParam()));
}

TEST_P(ConcurrencyStorm, GoAndQuitOrEndOfInput) {
    Storm(Ender::QUIT, GetParam()).run(stormRounds(GetParam()));
}

TEST_P(ConcurrencyStorm, GoAndUcinewgame) {
    Storm(Ender::UCINEWGAME, GetParam()).run(stormRounds(GetParam()));
}

TEST_P(ConcurrencyStorm, GoAndHashResize) {
    Storm(Ender::HASH, GetParam()).run(stormRounds(GetParam()));
}

TEST_P(ConcurrencyStorm, GoAndClearHash) {
    Storm(Ender::CLEAR_HASH, GetParam()).run(stormRounds(GetParam()));
}

TEST_P(ConcurrencyStorm, GoPonderAndPonderhit) {
    Storm(Ender::PONDERHIT, GetParam()).run(stormRounds(GetParam()));
}

// The program itself: a search is running, or about to start, when "quit" arrives or the
// input ends; the process must be gone within a second, with status 0, one best move per
// "go" and nothing on standard error (a sanitizer's report would be there).
TEST_P(ConcurrencyStorm, ProcessExitsPromptlyWhileSearching) {
    std::mt19937 random(stormSeed());
    const int processes = fromEnvironment("TESSOVAR_STORM_PROCESSES", 60);
    const char* const searches[] = {"go infinite", "go ponder", "go depth 40",
                                    "go wtime 600000 btime 600000 winc 0 binc 0"};
    long long slowest = 0;
    for (int i = 0; i < processes && !::testing::Test::HasFailure(); ++i) {
        EngineProcess engine;
        if (*GetParam().setup) {
            // Choosing a search builds its table (and its threads), which a sanitizer's build
            // may take seconds over; the exit timed here is the one from a search, not from that.
            engine.send("setoption name Hash value 16");
            tessovar::test::chooseSearch(engine, GetParam());
            engine.send("isready");
            ASSERT_FALSE(engine.readUntil("readyok").empty()) << "process " << i;
        }
        engine.send(std::string("position fen ") + stormPositions[random() % 5]);
        const int gos = 1 + static_cast<int>(random() % 2);
        for (int g = 0; g < gos; ++g) engine.send(searches[random() % 4]);
        if (random() % 2) {
            engine.send("isready");
            ASSERT_FALSE(engine.readUntil("readyok").empty()) << "process " << i;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        const bool quit = random() % 2;
        const auto asked = std::chrono::steady_clock::now();
        if (quit) engine.send("quit");
        engine.closeInput();
        const auto status = engine.waitForExit(5s);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - asked)
                            .count();
        slowest = std::max<long long>(slowest, ms);
        EXPECT_EQ(status, 0) << "process " << i;
        EXPECT_LE(ms, 1000) << "process " << i << (quit ? " after quit" : " after end of input");
        int bestMoves = 0;
        for (const auto& line : engine.readAll(1s)) bestMoves += line.rfind("bestmove ", 0) == 0;
        EXPECT_EQ(bestMoves, gos) << "process " << i;
        EXPECT_EQ(engine.standardError(), "") << "process " << i;
    }
    std::printf("%d processes, slowest exit %lld ms (seed %u)\n", processes, slowest, stormSeed());
}
