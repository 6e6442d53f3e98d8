// What the modern search does with the parts of "go" that the protocol defines and the classic
// search reads its own way, over the engine's pipes: node and mate limits, the root moves,
// the move time, pondering past "ponderhit", and what its information lines carry.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "support/board.h"
#include "support/engine_process.h"
#include "support/info_lines.h"
#include "support/legal_moves.h"
#include "support/text.h"

using namespace std::chrono_literals;
using tessovar::test::bestMoveOf;
using tessovar::test::EngineProcess;
using tessovar::test::numberAfter;
using tessovar::test::parseVariation;
using tessovar::test::splitWords;
using tessovar::test::startsWith;

namespace {

constexpr const char* MIDDLEGAME =
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8";
constexpr const char* KIWIPETE =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
constexpr const char* ENDGAME = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1";

// The engine with the modern search chosen and a 16 MB table.
class ModernProtocol : public ::testing::Test {
  protected:
    void SetUp() override {
        engine.send("setoption name Search value Modern");
        engine.send("setoption name Hash value 16");
        // Building the tables takes a moment that no search should be timed with.
        engine.send("isready");
        ASSERT_FALSE(engine.readUntil("readyok").empty());
    }

    // The lines of one search, its best move last; empty when it does not answer in time.
    std::vector<std::string> search(const std::string& fen, const std::string& go,
                                    std::chrono::seconds limit = 30s) {
        engine.send("position fen " + fen);
        engine.send(go);
        return engine.readUntil("bestmove ", limit);
    }

    EngineProcess engine;
};

// Whether the side to move is mated within `moves` of the opponent's moves, whatever it
// plays: by brute force over the legal moves, which is quick for the few plies needed.
bool matedWithin(const tessovar::Board& board, int moves) {
    const auto replies = tessovar::test::legalMoves(board);
    if (replies.empty()) return board.isInCheck();
    if (moves == 0) return false;
    for (const tessovar::Move& reply : replies) {
        tessovar::Board afterReply = board;
        tessovar::MoveBackup backup;
        afterReply.makeMove(reply, backup);
        bool mates = false;
        for (const tessovar::Move& m : tessovar::test::legalMoves(afterReply)) {
            tessovar::Board afterMove = afterReply;
            tessovar::MoveBackup b;
            afterMove.makeMove(m, b);
            if ((mates = matedWithin(afterMove, moves - 1))) break;
        }
        if (!mates) return false;
    }
    return true;
}

// The last line that reports a node count.
std::int64_t lastNodeCount(const std::vector<std::string>& lines) {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (numberAfter(*it, "nodes") >= 0) return numberAfter(*it, "nodes");
    return -1;
}

}  // namespace

TEST_F(ModernProtocol, GoNodesSearchesThatManyNodesAndSaysSo) {
    for (const char* fen : {tessovar::START_FEN, MIDDLEGAME, KIWIPETE, ENDGAME}) {
        SCOPED_TRACE(fen);
        engine.send("ucinewgame");
        const auto lines = search(fen, "go nodes 100000");
        ASSERT_FALSE(lines.empty());
        const std::int64_t nodes = lastNodeCount(lines);
        EXPECT_GE(nodes, 100000);
        EXPECT_LE(nodes, 101000);
    }
}

TEST_F(ModernProtocol, GoMateFindsTheMateAndPlaysAMoveThatMates) {
    struct Case {
        const char* fen;
        int shortest;                  // the shortest forced mate, in moves
        std::set<std::string> mating;  // every first move of a mate in three or less
    };
    // From the modern search's games, checked with another engine's full-width search.
    const Case cases[] = {
        {"5r1k/1p5p/p7/4R1p1/1P1q4/1Q5K/P1P5/8 b - - 0 30", 3, {"d4h4"}},
        {"3r4/4k3/p1K1b1p1/1r3N1p/2p2P1P/3p1P2/1P6/R2R4 b - - 0 55", 3, {"g6f5"}},
        {"6r1/2pRk1q1/1p2p3/p4p2/P7/1P2bP1P/4N2K/8 b - - 3 34", 3, {"e7d7"}},
        {"2R3nr/1p4kp/q3pp2/1N4pQ/r3P1P1/5P2/1P5P/1K5R w - - 6 23", 3, {"c8c7"}},
        {"3k4/2R5/2R5/1B1p1P2/p2rr3/8/3B2P1/1K6 w - - 1 44", 3, {"d2g5"}},
        {"8/8/1R6/4Q1P1/8/5P2/8/3k2K1 w - - 1 50", 3, {"b6b2", "e5b2", "e5c3"}},
        {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", 1, {"d1d8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        engine.send("ucinewgame");
        const auto lines = search(c.fen, "go mate 3");
        ASSERT_FALSE(lines.empty());
        int reported = 0;
        for (const std::string& line : lines)
            if (const auto v = parseVariation(line); v && v->mate) reported = v->mateIn;
        EXPECT_EQ(reported, c.shortest);
        // The move played leaves the opponent mated within the moves that remain.
        tessovar::Board board = tessovar::test::boardFromFen(c.fen);
        const std::string best = bestMoveOf(lines.back());
        ASSERT_TRUE(tessovar::test::legalMoveTexts(board).count(best)) << lines.back();
        board.playMoves(best);
        EXPECT_TRUE(matedWithin(board, c.shortest - 1)) << lines.back();
    }
}

TEST_F(ModernProtocol, GoSearchmovesSearchesOnlyTheMovesNamed) {
    struct Case {
        const char* fen;
        std::set<std::string> moves;
    };
    const Case cases[] = {
        {tessovar::START_FEN, {"a2a3", "h2h4"}},
        {KIWIPETE, {"e1g1", "a2a3", "g2h3"}},
        // Mate in one is there, but not among these.
        {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", {"g1f1", "h2h3"}},
        {ENDGAME, {"b4b1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        std::string go = "go depth 8 searchmoves";
        for (const std::string& m : c.moves) go += " " + m;
        const auto lines = search(c.fen, go);
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(c.moves.count(bestMoveOf(lines.back()))) << lines.back();
        for (const std::string& line : lines)
            if (const auto v = parseVariation(line)) {
                EXPECT_TRUE(c.moves.count(v->pv.at(0))) << line;
            }
    }
}

// All of it, less Move Overhead when the interface sets one.
TEST_F(ModernProtocol, GoMovetimeUsesTheTimeItIsGiven) {
    struct Case {
        int moveTime;
        int overhead;
    };
    for (const Case c : {Case{300, 0}, Case{1000, 0}, Case{1000, 400}}) {
        SCOPED_TRACE(std::to_string(c.moveTime) + " ms, overhead " + std::to_string(c.overhead));
        engine.send("setoption name Move Overhead value " + std::to_string(c.overhead));
        const auto start = std::chrono::steady_clock::now();
        const auto lines = search(MIDDLEGAME, "go movetime " + std::to_string(c.moveTime));
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - start)
                              .count();
        ASSERT_FALSE(lines.empty());
        const int budget = c.moveTime - c.overhead;
        EXPECT_GE(took, budget * 9 / 10);
        EXPECT_LE(took, budget + 250);
    }
}

// The clock of a ponder search starts at "ponderhit": with 30 s on it the search thinks for a
// good share of a second after it, however long it pondered before.
TEST_F(ModernProtocol, PonderhitGoesOnThinkingOnTheMoversClock) {
    engine.send("position fen " + std::string(MIDDLEGAME));
    engine.send("go ponder wtime 30000 btime 30000 winc 0 binc 0");
    EXPECT_TRUE(engine.readAll(1500ms).size() > 0);
    engine.send("ponderhit");
    const auto hit = std::chrono::steady_clock::now();
    const auto lines = engine.readUntil("bestmove ", 10s);
    const auto took = std::chrono::steady_clock::now() - hit;
    ASSERT_FALSE(lines.empty());
    EXPECT_GE(took, 200ms);
    EXPECT_LE(took, 5s);
}

TEST_F(ModernProtocol, InformationLinesCarrySeldepthHashfullAndWithTheOptionWdl) {
    for (const bool wdl : {false, true}) {
        SCOPED_TRACE(wdl);
        engine.send(std::string("setoption name UCI_ShowWDL value ") + (wdl ? "true" : "false"));
        engine.send("ucinewgame");
        const auto lines = search(KIWIPETE, "go depth 12");
        ASSERT_FALSE(lines.empty());
        std::int64_t fullest = 0;
        int iterations = 0;
        for (const std::string& line : lines) {
            if (!parseVariation(line)) continue;
            ++iterations;
            const std::int64_t depth = numberAfter(line, "depth");
            EXPECT_GE(numberAfter(line, "seldepth"), depth) << line;
            const std::int64_t hashfull = numberAfter(line, "hashfull");
            EXPECT_GE(hashfull, 0) << line;
            EXPECT_LE(hashfull, 1000) << line;
            fullest = std::max(fullest, hashfull);
            const auto words = splitWords(line);
            const auto at = std::find(words.begin(), words.end(), "wdl");
            EXPECT_EQ(at != words.end(), wdl) << line;
            if (at != words.end() && words.end() - at > 3) {
                const int w = std::stoi(at[1]), d = std::stoi(at[2]), l = std::stoi(at[3]);
                EXPECT_EQ(w + d + l, 1000) << line;
                EXPECT_TRUE(w >= 0 && d >= 0 && l >= 0) << line;
            }
        }
        EXPECT_EQ(iterations, 12);
        // A depth-12 search of this position fills a good part of a per mille of 16 MB.
        EXPECT_GT(fullest, 0);
    }
}

// The chances follow the score: a side a queen up wins, an even position is mostly drawn.
TEST_F(ModernProtocol, WdlFollowsTheScore) {
    engine.send("setoption name UCI_ShowWDL value true");
    struct Case {
        const char* fen;
        bool winning;
    };
    for (const Case c : {Case{"4k3/8/8/8/8/8/4P3/3QK3 w - - 0 1", true},
                         Case{"4k3/8/8/8/8/8/4P3/3QK3 b - - 0 1", false}}) {
        const auto lines = search(c.fen, "go depth 8");
        std::string last;
        for (const std::string& line : lines)
            if (line.find(" wdl ") != std::string::npos) last = line;
        const auto words = splitWords(last);
        const auto at = std::find(words.begin(), words.end(), "wdl");
        ASSERT_TRUE(words.end() - at > 3) << last;
        EXPECT_GT(std::stoi(at[c.winning ? 1 : 3]), 900) << last;
    }
}
