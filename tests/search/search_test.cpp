#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "board/board_test_support.h"
#include "support/engine_process.h"
#include "support/evaluation.h"
#include "support/search.h"
#include "support/text.h"

using namespace tessovar;
using tessovar::test::boardFromFen;
using tessovar::test::CapturedLines;
using tessovar::test::emptiedSearchTable;
using tessovar::test::EngineProcess;
using tessovar::test::moveOf;
using tessovar::test::newSearchObject;
using tessovar::test::searchToDepth;
using tessovar::test::textOf;
using namespace std::chrono_literals;

namespace {

// White mates with Ra8.
constexpr const char* MATE_IN_ONE = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1";
// Whatever White plays (Ka2, h3, h4), Qa4 mates.
constexpr const char* MATED_IN_ONE = "8/8/8/8/6q1/8/2k4P/K7 w - - 0 1";
// The rook checks along the first rank; Kh2 is the only move.
constexpr const char* ONE_LEGAL_MOVE = "k7/8/8/8/8/8/5PP1/r5K1 w - - 0 1";
constexpr const char* MATED = "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1";
constexpr const char* STALEMATED = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";

struct SearchAnswer {
    std::vector<std::string> info;  // the "info" lines, in order
    std::string bestmove;           // the "bestmove" line
};

SearchAnswer answer(EngineProcess& engine, const std::string& position, const std::string& go,
                    std::chrono::milliseconds timeout = 60s) {
    engine.send(position);
    engine.send(go);
    SearchAnswer a;
    for (const std::string& line : engine.readUntil("bestmove", timeout)) {
        if (line.rfind("info", 0) == 0) a.info.push_back(line);
        if (line.rfind("bestmove", 0) == 0) a.bestmove = line;
    }
    return a;
}

// The score text and depth of the last full "info depth" line.
struct Iteration {
    int depth = 0;
    std::string score;
};

// "info depth D score S time T nodes N nps P pv M..."
Iteration lastIteration(const SearchAnswer& a) {
    Iteration it;
    for (const std::string& line : a.info) {
        const std::size_t score = line.find(" score "), time = line.find(" time ");
        if (!tessovar::test::startsWith(line, "info depth ") || score == std::string::npos ||
            time == std::string::npos || line.find(" pv ") == std::string::npos)
            continue;
        it.depth = std::stoi(line.substr(11, score - 11));
        it.score = line.substr(score + 7, time - score - 7);
    }
    return it;
}

// The line without its clock readings, which differ from run to run.
std::string withoutClock(const std::string& line) {
    std::string out;
    bool skip = false;
    for (const std::string& word : tessovar::test::splitWords(line)) {
        if (skip) {
            skip = false;
            continue;
        }
        if (word == "time" || word == "nps") {
            skip = true;
            continue;
        }
        out += (out.empty() ? "" : " ") + word;
    }
    return out;
}

}  // namespace

TEST(Search, MateInOneAndMatedInOneShowAsMateScores) {
    EngineProcess engine;
    const SearchAnswer mating =
        answer(engine, std::string("position fen ") + MATE_IN_ONE, "go depth 4");
    EXPECT_EQ(lastIteration(mating).depth, 4);
    EXPECT_EQ(lastIteration(mating).score, "mate 1");
    EXPECT_EQ(mating.bestmove, "bestmove a1a8");

    const SearchAnswer mated =
        answer(engine, std::string("position fen ") + MATED_IN_ONE, "go depth 4");
    EXPECT_EQ(lastIteration(mated).depth, 4);
    EXPECT_EQ(lastIteration(mated).score, "mate -1");
    EXPECT_EQ(mated.bestmove.rfind("bestmove ", 0), 0u);
}

TEST(Search, NoMoveToSearchAnswersBestmoveNoneWithoutInformation) {
    EngineProcess engine;
    for (const std::string& position :
         {std::string("position fen ") + MATED, std::string("position fen ") + STALEMATED}) {
        for (const char* go : {"go depth 3", "go wtime 1000 btime 1000"}) {
            const SearchAnswer a = answer(engine, position, go);
            EXPECT_TRUE(a.info.empty()) << position << " / " << go << ": " << a.info.front();
            EXPECT_EQ(a.bestmove, "bestmove (none)") << position << " / " << go;
        }
    }
    const SearchAnswer zero = answer(engine, "position startpos", "go depth 0");
    EXPECT_TRUE(zero.info.empty());
    EXPECT_EQ(zero.bestmove, "bestmove (none)");
}

TEST(Search, TimedSearchWithOneLegalMoveEndsAfterDepthSix) {
    EngineProcess engine;
    // A budget of minutes: only the one-move rule can end this search early.
    const SearchAnswer timed = answer(engine, std::string("position fen ") + ONE_LEGAL_MOVE,
                                      "go wtime 10000000 btime 10000000");
    EXPECT_EQ(lastIteration(timed).depth, 6);
    EXPECT_EQ(timed.bestmove.substr(0, 13), "bestmove g1h2");
    // A fixed depth is searched to its end regardless.
    const SearchAnswer fixed =
        answer(engine, std::string("position fen ") + ONE_LEGAL_MOVE, "go depth 8");
    EXPECT_EQ(lastIteration(fixed).depth, 8);
}

TEST(Search, AspirationWindowFollowsTheLastThreeScores) {
    struct Case {
        int last, beforeLast, third;
        int alpha, beta;
    };
    const Case cases[] = {
        {40, 30, 10, 13, 67},               // delta = max(20 / 2 + 10, 16) + 7 = 27
        {0, 0, 0, -23, 23},                 // the narrowest window
        {100, 95, 92, 77, 123},             // 3 / 2 + 5 = 6 is raised to 16
        {1999, 1999, 1999, 1976, 2022},     // still an ordinary score
        {2000, 2000, 2000, -20000, 20000},  // beyond it, the full window
        {-2000, -2000, -2000, -20000, 20000},
        {1999, -19999, 19999, -20000, 20000},  // clamped to the score range
    };
    for (const Case& c : cases) {
        const SimplePVSearch::Window w =
            SimplePVSearch::aspirationWindow(c.last, c.beforeLast, c.third);
        EXPECT_EQ(w.alpha, c.alpha) << c.last << " " << c.beforeLast << " " << c.third;
        EXPECT_EQ(w.beta, c.beta) << c.last << " " << c.beforeLast << " " << c.third;
    }
}

TEST(Search, NewSearchObjectStartsEmpty) {
    const auto search = std::make_unique<SimplePVSearch>();
    EXPECT_EQ(search->nodes, 0u);
    for (const Move* m :
         {&std::as_const(search->bestMove), &std::as_const(search->ponderMove), &search->noMove}) {
        EXPECT_EQ(m->from, NONE);
        EXPECT_EQ(m->to, NONE);
        EXPECT_EQ(m->promotionPiece, EMPTY);
    }
    for (const auto& slots : search->memory.killers)
        for (const Move& k : slots) {
            EXPECT_EQ(k.from, NONE);
            EXPECT_EQ(k.to, NONE);
        }
    EXPECT_EQ(search->rootInfo.eval, -20000);
    EXPECT_FALSE(search->rootInfo.inCheck);
    EXPECT_FALSE(search->rootInfo.firstPvMove);
    EXPECT_EQ(search->rootInfo.move.from, NONE);
}

namespace {

// A node search on its own search object, with the tests' table emptied first.
struct NodeSearch {
    std::unique_ptr<SimplePVSearch> search = newSearchObject();
    TableAccess table = emptiedSearchTable();
    SimplePVSearch::PvLine pv;

    SimplePVSearch::SearchInfo info(const Board& board) const {
        SimplePVSearch::SearchInfo i;
        i.inCheck = board.isInCheck();
        return i;
    }
};

}  // namespace

TEST(Search, NodeSearchesScoreMatesDrawsAndMateDistance) {
    struct Case {
        const char* what;
        const char* fen;
        int alpha, beta, depth, ply;
        int score;
    };
    const Case cases[] = {
        {"mated at ply 3", MATED, -20000, 20000, 2, 3, 3 - 20000},
        {"stalemate", STALEMATED, -20000, 20000, 2, 3, 0},
        {"fifty-move rule", "4k3/8/8/8/8/8/4Q3/4K3 w - - 100 80", -20000, 20000, 3, 1, 0},
        {"king and knight against king", "4k3/8/8/8/8/8/4N3/4K3 w - - 0 1", -20000, 20000, 3, 1, 0},
        // A mate nearer the root is already known: nothing here can reach alpha.
        {"mate-distance bound", "4k3/8/8/8/8/8/4Q3/4K3 w - - 0 1", 19990, 20000, 3, 15, 19990},
    };
    for (const Case& c : cases) {
        NodeSearch n;
        Board board = boardFromFen(c.fen);
        auto info = n.info(board);
        EXPECT_EQ(n.search->pvSearch(board, info, c.alpha, c.beta, c.depth, c.ply, &n.pv), c.score)
            << c.what;
        if (c.score == 0 || c.score == c.alpha) {
            EXPECT_EQ(n.search->nodes, 1u) << c.what;
        }
    }
    // A repetition: the knights went out and back.
    NodeSearch n;
    Board board;
    board.applyMoves("g1f3 g8f6 f3g1 f6g8");
    auto info = n.info(board);
    EXPECT_EQ(n.search->pvSearch(board, info, -20000, 20000, 4, 4, &n.pv), 0);
    EXPECT_EQ(n.search->nodes, 1u);
}

// Only the mate (Ra8, 19998 from the view of the node at ply 1) reaches beta = 15000: the
// full-window search answers beta and the zero-window search the mate score itself; both store
// the mate score as a lower bound with the mating move.
TEST(Search, FailHighIsHardInPvAndQuiescenceAndSoftInZeroWindow) {
    for (bool zeroWindow : {false, true}) {
        NodeSearch n;
        Board board = boardFromFen(MATE_IN_ONE);
        auto info = n.info(board);
        const int s = zeroWindow ? n.search->zwSearch(board, info, 15000, 2, 1, &n.pv, true)
                                 : n.search->pvSearch(board, info, -100, 15000, 2, 1, &n.pv);
        EXPECT_EQ(s, zeroWindow ? 19998 : 15000) << zeroWindow;
        SearchAgent::HashData data;
        ASSERT_TRUE(n.table.get(board.getKey(), data, 1));
        EXPECT_EQ(data.flags, SearchAgent::LOWER_BOUND) << zeroWindow;
        EXPECT_EQ(data.value, 19998) << zeroWindow;
        EXPECT_EQ(data.depth, 2) << zeroWindow;
        EXPECT_EQ(data.from, A1) << zeroWindow;
        EXPECT_EQ(data.to, A8) << zeroWindow;
        if (zeroWindow) {
            EXPECT_EQ(textOf(n.pv.moves[0]), "a1a8") << "the refutation line";
        }
    }
    {
        // The rook takes a loose queen: far above a window of a pawn.
        NodeSearch n;
        Board board = boardFromFen("4k3/8/8/3q4/8/8/3R4/4K3 w - - 0 1");
        auto info = n.info(board);
        EXPECT_EQ(n.search->qSearch(board, info, -100, 100, 0, 1, &n.pv), 100);
        SearchAgent::HashData data;
        ASSERT_TRUE(n.table.get(board.getKey(), data, 1));
        EXPECT_EQ(data.flags, SearchAgent::LOWER_BOUND);
        EXPECT_EQ(data.depth, 0);
        EXPECT_GT(data.value, 100) << "the table keeps the searched score";
        EXPECT_EQ(data.from, D2);
        EXPECT_EQ(data.to, D5);
    }
    {
        // Standing pat above beta returns beta without a move.
        NodeSearch n;
        Board board = boardFromFen("4k3/8/8/8/8/8/3Q4/4K3 w - - 0 1");
        auto info = n.info(board);
        EXPECT_EQ(n.search->qSearch(board, info, -100, 100, 0, 1, &n.pv), 100);
        EXPECT_EQ(n.search->nodes, 1u);
    }
}

TEST(Search, ZeroWindowTableCutoffNeedsDepthAndRespectsNullMoveEntries) {
    const char* fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
    struct Case {
        int storedDepth, flags, searchDepth;
        bool allowNull, cuts;
    };
    const Case cases[] = {
        {4, SearchAgent::LOWER_BOUND, 4, true, true},
        {4, SearchAgent::LOWER_BOUND, 5, true, false},
        {4, SearchAgent::LOWER_BOUND + SearchAgent::NULL_MOVE_CUT, 4, true, true},
        {4, SearchAgent::LOWER_BOUND + SearchAgent::NULL_MOVE_CUT, 4, false, false},
    };
    for (const Case& c : cases) {
        NodeSearch n;
        Board board = boardFromFen(fen);
        Move none = emptyMove;
        n.table.put(board.getKey(), 300, c.storedDepth, 2, c.flags, none);
        auto info = n.info(board);
        const int s = n.search->zwSearch(board, info, 100, c.searchDepth, 2, &n.pv, c.allowNull);
        EXPECT_EQ(n.search->nodes == 1 && s == 300, c.cuts)
            << c.storedDepth << " " << c.flags << " " << c.searchDepth << " " << c.allowNull;
    }
}

// Everything but the clock readings is the same on a second run from an emptied table.
TEST(Search, FixedDepthSearchIsRepeatable) {
    const char* fen = "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3";
    auto run = [&] {
        CapturedLines captured;
        const NodeCount nodes = searchToDepth(fen, 6, captured.writer()).nodes;
        std::vector<std::string> lines;
        for (const std::string& line : captured.all()) lines.push_back(withoutClock(line));
        return std::make_pair(nodes, lines);
    };
    const auto first = run();
    const auto second = run();
    EXPECT_GT(first.first, 0u);
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
    ASSERT_FALSE(first.second.empty());
    EXPECT_EQ(first.second.back().rfind("bestmove ", 0), 0u);
    EXPECT_EQ(std::count(first.second.begin(), first.second.end(), "info depth 6"), 1);
}

// The current-move line appears only once a search has run for more than a second and a half,
// and numbers the root moves searched so far in the iteration. (A timed search may end early
// by its own rules, so the long search is an infinite one, stopped once the line has come.)
TEST(Search, CurrentMoveLinesStartAfterASecondAndAHalf) {
    const std::string position =
        "position fen r1bq1rk1/pp2bppp/2n1pn2/2pp4/2PP4/2N1PN2/PP2BPPP/R1BQ1RK1 w - - 0 8";
    auto currentMoves = [](const std::vector<std::string>& lines) {
        std::vector<std::string> found;
        for (const std::string& line : lines)
            if (line.rfind("info currmove ", 0) == 0) found.push_back(line);
        return found;
    };
    EngineProcess engine;
    EXPECT_TRUE(currentMoves(answer(engine, position, "go depth 6").info).empty());
    engine.send(position);
    engine.send("go infinite");
    const auto first = engine.readUntil("info currmove ", 30s);
    engine.send("stop");
    auto lines = currentMoves(engine.readUntil("bestmove"));
    ASSERT_FALSE(first.empty());
    lines.push_back(first.back());
    for (const std::string& line : lines) {
        const auto words = tessovar::test::splitWords(line);
        ASSERT_EQ(words.size(), 5u) << line;
        EXPECT_EQ(words[3], "currmovenumber");
        EXPECT_GE(std::stoi(words[4]), 1);
    }
}

// Every move of every reported principal variation, and the move to ponder, can be played in
// turn from the searched position. Leftover lines of sibling nodes used to trail some of them.
TEST(Search, ReportedLinesAndPonderMovesArePlayable) {
    const char* fens[] = {
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
        "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 w - - 1 13",
    };
    auto playable = [](const std::string& fen, const std::vector<std::string>& moves) {
        Board board = boardFromFen(fen);
        for (const std::string& text : moves) {
            bool found = false;
            for (const Move& m : tessovar::test::legalMoves(board)) {
                if (Board::moveToText(m) != text) continue;
                MoveBackup backup;
                board.makeMove(m, backup);
                found = true;
                break;
            }
            if (!found) return false;
        }
        return true;
    };
    EngineProcess engine;
    int lines = 0;
    for (const char* fen : fens) {
        const auto a = answer(engine, std::string("position fen ") + fen, "go depth 10");
        for (const std::string& info : a.info) {
            const std::size_t pv = info.find(" pv ");
            if (pv == std::string::npos) continue;
            ++lines;
            EXPECT_TRUE(playable(fen, tessovar::test::splitWords(info.substr(pv + 4)))) << info;
        }
        const auto words = tessovar::test::splitWords(a.bestmove);
        ASSERT_GE(words.size(), 2u);
        std::vector<std::string> played{words[1]};
        if (words.size() == 4) played.push_back(words[3]);
        EXPECT_TRUE(playable(fen, played)) << a.bestmove;
    }
    EXPECT_EQ(lines, 30);
}
