// The modern search through its API: mates found, limits kept, the root restricted, the
// results repeatable, exactly one playable "bestmove" in every kind of position, and the same
// on several threads.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "modern_search/modern_search.h"
#include "support/legal_moves.h"

using namespace tessovar;
using namespace tessovar::modern;
using namespace std::chrono_literals;

namespace {

class CollectingSink : public ReportSink {
  public:
    void line(const std::string& text) override {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(text);
    }
    std::vector<std::string> taken() {
        std::lock_guard<std::mutex> lock(mutex);
        return lines;
    }

  private:
    std::mutex mutex;
    std::vector<std::string> lines;
};

Board boardOf(const std::string& fen, const std::string& moves = "") {
    Board board;
    board.setFen(fen);
    board.playMoves(moves);
    return board;
}

struct Outcome {
    std::vector<std::string> lines;
    std::string bestmove;  // the move of the bestmove line
    std::uint64_t nodes = 0;
};

Outcome run(ModernSearch& search, const Board& root, const SearchLimits& limits) {
    CollectingSink sink;
    SearchSignals signals;
    search.go(root, limits, sink, signals);
    Outcome o;
    o.lines = sink.taken();
    o.nodes = search.lastNodes();
    int bestmoves = 0;
    for (const std::string& l : o.lines)
        if (l.rfind("bestmove ", 0) == 0) {
            ++bestmoves;
            o.bestmove = test::bestMoveOf(l);
        }
    EXPECT_EQ(bestmoves, 1);
    EXPECT_EQ(o.lines.back().rfind("bestmove ", 0), 0u) << "bestmove comes last";
    return o;
}

SearchLimits depthLimit(int depth) {
    SearchLimits limits;
    limits.depth = depth;
    return limits;
}

// The score field of the last info line with a principal variation.
std::string lastScore(const Outcome& o) {
    for (auto it = o.lines.rbegin(); it != o.lines.rend(); ++it) {
        const std::size_t at = it->find(" score ");
        if (at == std::string::npos || it->find(" pv ") == std::string::npos) continue;
        const std::size_t end = it->find(" nodes ");
        return it->substr(at + 7, end - at - 7);
    }
    return {};
}

TEST(ModernSearch, FindsTheMateOfGoMate) {
    struct Case {
        const char* fen;
        int moves;
        const char* bestmove;  // empty when several moves mate
    };
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1, "a1a8"},
        {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", 1, "h5f7"},
        {"2k5/8/1K6/8/8/8/8/3R4 w - - 0 1", 2, ""},
        {"r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1", 3, "f6a6"},
        {"2k5/8/8/2K5/8/8/8/7R w - - 0 1", 3, ""},
        {"r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1", 3, "f8c5"},
    };
    ModernSearch search(16);
    for (const Case& c : cases) {
        SearchLimits limits;
        limits.mate = c.moves;
        search.newGame();
        const Outcome o = run(search, boardOf(c.fen), limits);
        EXPECT_EQ(lastScore(o), "mate " + std::to_string(c.moves)) << c.fen;
        if (*c.bestmove) {
            EXPECT_EQ(o.bestmove, c.bestmove) << c.fen;
        }
    }
}

TEST(ModernSearch, GoNodesStopsWithinItsBudget) {
    const char* fens[] = {START_FEN,
                          "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                          "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"};
    ModernSearch search(16);
    for (const char* fen : fens)
        for (std::uint64_t budget : {1ULL, 5000ULL, 100000ULL}) {
            SearchLimits limits;
            limits.nodes = budget;
            search.newGame();
            const Board root = boardOf(fen);
            const Outcome o = run(search, root, limits);
            EXPECT_GE(o.nodes, budget) << fen;
            EXPECT_LE(o.nodes, budget + 1000) << fen;
            EXPECT_TRUE(test::legalMoveTexts(root).count(o.bestmove)) << fen;
        }
}

TEST(ModernSearch, SearchmovesRestrictsTheRoot) {
    struct Case {
        const char* fen;
        std::vector<std::string> allowed;
    };
    const Case cases[] = {
        // The mate Ra8 is left out.
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", {"a1a2", "g1f1"}},
        {START_FEN, {"a2a3"}},
        // Illegal entries are ignored; the legal one stays.
        {START_FEN, {"e2e5", "h2h4"}},
    };
    ModernSearch search(16);
    for (const Case& c : cases) {
        SearchLimits limits = depthLimit(6);
        limits.searchMoves = c.allowed;
        const Outcome o = run(search, boardOf(c.fen), limits);
        EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), o.bestmove), c.allowed.end())
            << c.fen << " played " << o.bestmove;
    }
}

TEST(ModernSearch, FixedDepthSearchesAreRepeatable) {
    const char* fens[] = {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
                          "8/8/4kpp1/3p4/p6P/2B4b/6P1/6K1 w - - 0 1"};
    for (const char* fen : fens) {
        ModernSearch first(16), second(16);
        const Outcome a = run(first, boardOf(fen), depthLimit(8));
        const Outcome b = run(second, boardOf(fen), depthLimit(8));
        EXPECT_EQ(a.nodes, b.nodes) << fen;
        EXPECT_EQ(a.bestmove, b.bestmove) << fen;
        // A new game forgets what the first search learnt.
        first.newGame();
        EXPECT_EQ(run(first, boardOf(fen), depthLimit(8)).nodes, a.nodes) << fen;
    }
}

TEST(ModernSearch, AnswersEveryKindOfRoot) {
    struct Case {
        const char* fen;
        const char* moves;
        const char* bestmove;  // "" for any legal move
        const char* score;     // "" for any
    };
    const Case cases[] = {
        {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "", "0000", "mate 0"},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "", "0000", "cp 0"},
        // One legal move.
        {"k7/8/8/8/8/8/5PP1/r5K1 w - - 0 1", "", "g1h2", ""},
        // The fifty-move count at 99: any quiet move draws.
        {"8/8/3k4/8/8/3K4/3R4/8 w - - 99 80", "", "", ""},
        // Kings shuffle back to the start: the next return repeats the position.
        {START_FEN, "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1", "", ""},
    };
    ModernSearch search(16);
    for (const Case& c : cases) {
        const Board root = boardOf(c.fen, c.moves);
        const Outcome o = run(search, root, depthLimit(6));
        if (*c.bestmove)
            EXPECT_EQ(o.bestmove, c.bestmove) << c.fen;
        else
            EXPECT_TRUE(test::legalMoveTexts(root).count(o.bestmove)) << c.fen;
        if (*c.score) {
            bool found = false;
            for (const std::string& l : o.lines)
                found = found || l.find(std::string("score ") + c.score) != std::string::npos;
            EXPECT_TRUE(found) << c.fen;
        }
    }
}

TEST(ModernSearch, PlaysOnAfterALongHistoryAndAtTheDepthLimit) {
    Board root;
    const std::vector<std::string> game = test::endlessGame(root, 300, 7);
    ASSERT_EQ(game.size(), 300u);
    ModernSearch search(16);
    SearchLimits limits;
    limits.depth = 100;
    limits.moveTime = 300;
    const auto start = std::chrono::steady_clock::now();
    const Outcome o = run(search, root, limits);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_TRUE(test::legalMoveTexts(root).count(o.bestmove));
    // A dead draw reaches depth 100 quickly and stops there.
    const Outcome deep = run(search, boardOf("8/8/4k3/8/8/3K4/8/8 w - - 0 1"), depthLimit(100));
    EXPECT_NE(deep.lines[deep.lines.size() - 2].find("info depth 100 "), std::string::npos);
}

// Run under ThreadSanitizer too (the Concurrency prefix): the signals come from another thread.
TEST(ConcurrencyModernSearch, StopAndPonderhitEndTheSearchAtOnce) {
    const Board root = boardOf(START_FEN);
    for (const auto& [ponder, threads] : {std::pair{false, 1}, {true, 1}, {false, 4}, {true, 4}}) {
        SCOPED_TRACE(threads);
        ModernSearch search(16, threads);
        CollectingSink sink;
        SearchSignals signals;
        SearchLimits limits;
        limits.infinite = !ponder;
        limits.ponder = ponder;
        limits.time[WHITE] = limits.time[BLACK] = 200;
        std::thread thinker([&] { search.go(root, limits, sink, signals); });
        std::this_thread::sleep_for(300ms);
        EXPECT_TRUE(sink.taken().empty() || sink.taken().back().rfind("bestmove", 0) != 0)
            << "no answer before stop or ponderhit";
        const auto signalled = std::chrono::steady_clock::now();
        (ponder ? signals.ponderhit : signals.stop) = true;
        thinker.join();
        // After ponderhit the search goes on with its budget from then: well within a second
        // with 200 ms on the clock.
        EXPECT_LT(std::chrono::steady_clock::now() - signalled, ponder ? 1000ms : 100ms);
        const std::vector<std::string> lines = sink.taken();
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(test::legalMoveTexts(root).count(test::bestMoveOf(lines.back())));
    }
}

// The depth's lines: one for each of the three moves, all different, the best one played.
void expectDistinctLines(const Outcome& o) {
    std::vector<std::string> firstMoves;
    for (const std::string& l : o.lines) {
        if (l.find("info depth 6 ") != 0) continue;
        const std::size_t pv = l.find(" pv ");
        firstMoves.push_back(l.substr(pv + 4, 4));
        EXPECT_NE(l.find(" multipv " + std::to_string(firstMoves.size()) + " "), std::string::npos);
    }
    ASSERT_EQ(firstMoves.size(), 3u);
    EXPECT_NE(firstMoves[0], firstMoves[1]);
    EXPECT_NE(firstMoves[1], firstMoves[2]);
    EXPECT_NE(firstMoves[0], firstMoves[2]);
    EXPECT_EQ(o.bestmove, firstMoves[0]);
}

// On several threads the lines are the main thread's: the helpers search one line each.
TEST(ConcurrencyModernSearch, MultiPvReportsDistinctLines) {
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        ModernSearch search(16, threads);
        SearchLimits limits = depthLimit(6);
        limits.multiPV = 3;
        expectDistinctLines(run(search, boardOf(START_FEN), limits));
    }
}

// On four threads every search answers once with a legal move and the score one thread finds,
// or near it; its lines count every thread's nodes, and a node limit counts them all.
TEST(ConcurrencyModernThreads, FourThreadsAnswerWithALegalMoveASaneScoreAndAllTheirNodes) {
    struct Case {
        const char* fen;
        const char* score;  // the one to find; "" for one near the single thread's
    };
    const Case cases[] = {
        {START_FEN, ""},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", ""},
        {"8/8/4kpp1/3p4/p6P/2B4b/6P1/6K1 w - - 0 1", ""},
        {"r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1", "mate 3"},
    };
    // Helpers change the tree; a pawn is more than they should move a fixed-depth score.
    constexpr int SCORE_TOLERANCE = 100;
    ModernSearch one(16), four(16, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        const Board root = boardOf(c.fen);
        one.newGame();
        four.newGame();
        const Outcome alone = run(one, root, depthLimit(9));
        const Outcome together = run(four, root, depthLimit(9));
        EXPECT_TRUE(test::legalMoveTexts(root).count(together.bestmove));
        const std::string score = lastScore(together);
        if (*c.score) {
            EXPECT_EQ(score, c.score);
        } else {
            ASSERT_EQ(score.rfind("cp ", 0), 0u) << score;
            ASSERT_EQ(lastScore(alone).rfind("cp ", 0), 0u) << lastScore(alone);
            EXPECT_NEAR(std::stoi(score.substr(3)), std::stoi(lastScore(alone).substr(3)),
                        SCORE_TOLERANCE);
        }
        // Sums of counters that only grow: never smaller than the line before, nor than the
        // total at the end.
        std::uint64_t reported = 0;
        for (const std::string& l : together.lines) {
            const std::size_t at = l.find(" nodes ");
            if (at == std::string::npos) continue;
            const std::uint64_t n = std::stoull(l.substr(at + 7));
            EXPECT_GE(n, reported) << l;
            reported = n;
        }
        EXPECT_GE(together.nodes, reported);
        EXPECT_GT(reported, 0u);
    }
    for (std::uint64_t budget : {1000u, 50000u}) {
        SearchLimits limits;
        limits.nodes = budget;
        const Outcome o = run(four, boardOf(START_FEN), limits);
        EXPECT_GE(o.nodes, budget);
        EXPECT_LE(o.nodes, budget + 1000);
    }
}

// Threads start and end between searches, each search runs on the number set before it, and
// back on one thread, in a new game, the search is node for node the one-thread search.
TEST(ConcurrencyModernThreads, TheThreadCountChangesBetweenSearches) {
    const Board root =
        boardOf("r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10");
    ModernSearch reference(16);
    const Outcome alone = run(reference, root, depthLimit(9));
    ModernSearch search(16, 4);
    for (int threads : {4, 1, 8, 2, 3}) {
        search.setThreads(threads);
        EXPECT_EQ(search.threads(), threads);
        const Outcome o = run(search, root, depthLimit(7));
        EXPECT_TRUE(test::legalMoveTexts(root).count(o.bestmove)) << threads << " threads";
    }
    search.setThreads(1);
    search.newGame();
    const Outcome again = run(search, root, depthLimit(9));
    EXPECT_EQ(again.nodes, alone.nodes);
    EXPECT_EQ(again.bestmove, alone.bestmove);
}

}  // namespace

namespace {

// "go movetime T" thinks for T less the move overhead: not half of it, and not past it.
TEST(ModernSearch, MoveTimeUsesItsTime) {
    ModernSearch search(16);
    SearchLimits limits;
    limits.moveTime = 600;
    limits.moveOverhead = 50;
    const auto start = std::chrono::steady_clock::now();
    run(search, boardOf(START_FEN), limits);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, 450ms);
    EXPECT_LE(elapsed, 800ms);
}

}  // namespace
