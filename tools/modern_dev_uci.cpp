// Temporary: a UCI driver for the modern search's games until the engine plugs it in; remove then.
// Reads the protocol from standard input, runs each "go" on a thread of its own through the
// search's API, and has "bench [DEPTH]" print the node total of the benchmark positions.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "board/board.h"
#include "board/tables.h"
#include "modern_eval/evaluation.h"
#include "modern_search/modern_search.h"
#include "uci/benchmark.h"

using namespace tessovar;
using namespace tessovar::modern;

namespace {

// The "uci" answer spells out this default again as text, as it does those of MultiPV and Move
// Overhead; change both together.
constexpr int DEFAULT_HASH_MB = 16;
constexpr int DEFAULT_BENCH_DEPTH = 12;

// The search thread and the command loop both print here, so the mutex keeps their lines whole.
// Each line is flushed at once, because a program reading through a pipe would otherwise wait for
// a full buffer.
class StdoutSink : public ReportSink {
  public:
    void line(const std::string& text) override {
        std::lock_guard<std::mutex> lock(mutex);
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }

  private:
    std::mutex mutex;
};

// Lets bench run searches without their reports, leaving its total as the only output.
class QuietSink : public ReportSink {
  public:
    void line(const std::string&) override {}
};

// Every weight group's share of the evaluation, from White's side, middlegame and endgame.
void printEvaluationTerms(const Board& board) {
    Trace trace;
    TraceSummary summary;
    const int white = tracedEvaluation(board, defaultWeights, trace, summary);
    std::vector<std::pair<std::string, Score>> sums;
    // A copy that can be visited for pointers. It must outlive the second visit below, which reads
    // the weights through them.
    Weights weights = defaultWeights;
    std::vector<const Score*> values;
    visitWeights(weights, [&](const char* name, Score* first, int n) {
        sums.emplace_back(name, Score{});
        for (int i = 0; i < n; ++i) values.push_back(first + i);
    });
    // The trace is visited in the same order as the weights, so a running index pairs each count
    // with its weight and each group with its name. A visit order that differed between the two
    // would give wrong sums without any error.
    std::size_t group = 0;
    std::size_t index = 0;
    visitWeights(trace, [&](const char*, Count* first, int n) {
        for (int i = 0; i < n; ++i, ++index)
            sums[group].second += *values[index] * (first[i].white - first[i].black);
        ++group;
    });
    for (const auto& [name, s] : sums)
        if (s.mg || s.eg) std::printf("%-26s %6d %6d\n", name.c_str(), s.mg, s.eg);
    // This share is no weight times a count, so it comes from the summary and has a line of its
    // own.
    std::printf("%-26s %6d %6d\n", "non-linear", summary.nonLinear.mg, summary.nonLinear.eg);
    std::printf("phase %d scale %d evaluation %d (White's view)\n", summary.phase, summary.scale,
                white);
    std::fflush(stdout);
}

// The search thread uses search, out and signals through a pointer to this object, so the driver
// must stay in place until that thread is joined. The other members belong to the command loop.
struct Driver {
    ModernSearch search{DEFAULT_HASH_MB};
    Board board;
    StdoutSink out;
    SearchSignals signals;
    std::thread thinker;
    int multiPv = 1;
    std::int64_t moveOverhead = 10;
    bool chess960 = false;

    void waitForSearch() {
        // Nothing to join before the first search or after an earlier wait, so calling this again
        // does no harm.
        if (thinker.joinable()) thinker.join();
    }

    // Names must match those announced in the "uci" answer. Threads and Ponder are announced but
    // match no line here, so setting them changes nothing.
    void setOption(const std::string& name, const std::string& value) {
        // The table may not be resized or cleared under a running search.
        waitForSearch();
        if (name == "Hash") search.resize(static_cast<std::size_t>(std::stoul(value)));
        if (name == "Clear Hash") search.clear();
        if (name == "MultiPV") multiPv = std::stoi(value);
        if (name == "Move Overhead") moveOverhead = std::stoll(value);
        if (name == "UCI_Chess960") chess960 = value == "true";
    }

    void position(std::istringstream& in) {
        std::string token, fen;
        in >> token;
        // Set before the position is read, so a changed option takes effect with the next
        // "position" command.
        board.chess960 = chess960;
        if (token == "startpos") {
            board.setFen(START_FEN);
            in >> token;
        } else if (token == "fen") {
            while (in >> token && token != "moves") fen += (fen.empty() ? "" : " ") + token;
            board.setFen(fen);
        }
        // Without a move list the token still holds the last word read, "startpos" or the end of
        // the FEN, because a read at the end of the line leaves it unchanged.
        if (token != "moves") return;
        std::string moves, move;
        while (in >> move) moves += (moves.empty() ? "" : " ") + move;
        board.playMoves(moves);
    }

    void go(std::istringstream& in) {
        // Besides keeping searches apart, this is needed for the assignment below: assigning to a
        // thread that is still joinable terminates the program.
        waitForSearch();
        SearchLimits limits;
        limits.multiPV = multiPv;
        limits.moveOverhead = moveOverhead;
        std::string token;
        bool readingMoves = false;
        while (in >> token) {
            auto number = [&in] {
                // A missing number leaves 0 and puts the stream in a failed state, which also ends
                // the loop over the tokens.
                long long n = 0;
                in >> n;
                return n;
            };
            // Moves have no end mark, so words are collected until a keyword comes: "searchmoves
            // e2e4 d2d4 depth 8" gives two moves and then a depth.
            if (token == "searchmoves") {
                readingMoves = true;
                continue;
            }
            if (token == "wtime")
                limits.time[WHITE] = number();
            else if (token == "btime")
                limits.time[BLACK] = number();
            else if (token == "winc")
                limits.increment[WHITE] = number();
            else if (token == "binc")
                limits.increment[BLACK] = number();
            else if (token == "movestogo")
                limits.movesToGo = static_cast<int>(number());
            else if (token == "movetime")
                limits.moveTime = number();
            else if (token == "depth")
                limits.depth = static_cast<int>(number());
            else if (token == "nodes")
                limits.nodes = static_cast<std::uint64_t>(number());
            else if (token == "mate")
                limits.mate = static_cast<int>(number());
            else if (token == "infinite")
                limits.infinite = true;
            else if (token == "ponder")
                limits.ponder = true;
            else if (readingMoves) {
                // Skips the reset below, so the next word can be a move too.
                limits.searchMoves.push_back(token);
                continue;
            }
            // A keyword has ended the list; unknown words outside a list are passed over.
            readingMoves = false;
        }
        // Cleared here and not on the new thread, where the reset could come late and wipe out a
        // "stop" read just after the start.
        signals.stop = false;
        signals.ponderhit = false;
        // The limits and the board are captured by value, so later commands can change the
        // driver's board without touching the running search.
        thinker =
            std::thread([this, limits, root = board] { search.go(root, limits, out, signals); });
    }

    void bench(std::istringstream& in) {
        waitForSearch();
        // Stays as it is when no depth follows, since reading from an exhausted stream does not
        // write to it.
        int depth = DEFAULT_BENCH_DEPTH;
        in >> depth;
        QuietSink quiet;
        SearchSignals benchSignals;
        std::uint64_t total = 0;
        const auto start = std::chrono::steady_clock::now();
        for (const std::string& fen : benchmarkPositions()) {
            // Each position starts as a new game, so that its node count does not depend on the
            // ones searched before it.
            search.newGame();
            Board root;
            root.setFen(fen);
            SearchLimits limits;
            limits.depth = depth;
            search.go(root, limits, quiet, benchSignals);
            total += search.lastNodes();
        }
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
        // A run under a millisecond counts as one, to avoid dividing by zero; 3000000 nodes in
        // 1500 ms give 2000000 a second.
        std::printf("nodes %llu nps %llu time %lld\n", static_cast<unsigned long long>(total),
                    static_cast<unsigned long long>(total * 1000 / (ms > 0 ? ms : 1)),
                    static_cast<long long>(ms));
        std::fflush(stdout);
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Comes before the driver, whose construction already creates a board and a search.
    initTables();
    Driver driver;
    // Given as an argument, bench runs once and exits without reading standard input.
    if (argc > 1 && std::string(argv[1]) == "bench") {
        std::istringstream in(argc > 2 ? argv[2] : "");
        driver.bench(in);
        return 0;
    }
    std::string line;
    // The end of the input leaves the loop just as "quit" does, and both go through the shutdown
    // below.
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string command;
        in >> command;
        if (command == "uci") {
            driver.out.line("id name Tessovar Modern (dev)");
            driver.out.line("id author Tessovar developers");
            driver.out.line("option name Hash type spin default 16 min 1 max 4096");
            driver.out.line("option name Threads type spin default 1 min 1 max 1");
            driver.out.line("option name MultiPV type spin default 1 min 1 max 256");
            driver.out.line("option name Move Overhead type spin default 10 min 0 max 5000");
            driver.out.line("option name Ponder type check default false");
            driver.out.line("option name UCI_Chess960 type check default false");
            driver.out.line("option name Clear Hash type button");
            driver.out.line("uciok");
        } else if (command == "isready") {
            // Answered without waiting, so it may be printed in the middle of a search.
            driver.out.line("readyok");
        } else if (command == "setoption") {
            std::string token, name, value;
            bool inValue = false;
            in >> token;  // "name"
            // Names and values may be several words: "name Move Overhead value 30" gives "Move
            // Overhead" and "30". A button has no value, which leaves that text empty.
            while (in >> token) {
                if (token == "value") {
                    inValue = true;
                    continue;
                }
                std::string& part = inValue ? value : name;
                part += (part.empty() ? "" : " ") + token;
            }
            driver.setOption(name, value);
        } else if (command == "ucinewgame") {
            driver.waitForSearch();
            driver.search.newGame();
        } else if (command == "position") {
            driver.waitForSearch();
            driver.position(in);
        } else if (command == "go") {
            driver.go(in);
        } else if (command == "stop") {
            // Only raises the flag and does not wait, so the loop goes on reading while the search
            // winds up.
            driver.signals.stop = true;
        } else if (command == "ponderhit") {
            driver.signals.ponderhit = true;
        } else if (command == "bench") {
            driver.bench(in);
        } else if (command == "eval") {
            // Needs no wait: the search has its own copy of the board, and only this loop changes
            // the driver's.
            printEvaluationTerms(driver.board);
        } else if (command == "quit") {
            break;
        }
    }
    // An infinite search would never end by itself, and destroying a thread that is still joinable
    // terminates the program, so the stop comes first and then the join.
    driver.signals.stop = true;
    driver.waitForSearch();
    return 0;
}
