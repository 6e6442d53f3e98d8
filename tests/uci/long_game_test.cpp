// Games far longer than the key history, move numbers far beyond any real game, and searches
// as deep as the search goes: the engine keeps answering with a legal move.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/board.h"
#include "support/engine_process.h"
#include "support/legal_moves.h"
#include "support/searches.h"

using namespace tessovar;
using tessovar::test::bestMoveOf;
using tessovar::test::endlessGame;
using tessovar::test::EngineProcess;
using tessovar::test::joined;
using tessovar::test::legalMoveTexts;

namespace {

// The best move the engine answers `go` with after `position`, or a text naming what went
// wrong. The engine is asked "isready" first, so a position line it chokes on shows up as a
// missing "readyok" rather than as a slow search.
std::string bestMoveAfter(EngineProcess& engine, const std::string& position, const std::string& go,
                          std::chrono::seconds limit = std::chrono::seconds(60)) {
    engine.send(position);
    engine.send("isready");
    if (engine.readUntil("readyok").empty()) return "(no readyok)";
    engine.send(go);
    const auto lines = engine.readUntil("bestmove", limit);
    if (lines.empty()) return "(no bestmove)";
    return bestMoveOf(lines.back());
}

struct LongGame {
    int plies;
    std::uint32_t seed;
};

// An engine with the row's search, for each test of the suite.
class LongGames : public ::testing::TestWithParam<tessovar::test::SearchRow> {
  protected:
    void SetUp() override { tessovar::test::chooseSearch(engine, GetParam()); }
    EngineProcess engine;
};
using DeepSearches = LongGames;
TESSOVAR_OVER_EVERY_SEARCH(LongGames);
TESSOVAR_OVER_EVERY_SEARCH(DeepSearches);

}  // namespace

// 600 plies, past the 1024 entries of the key history, and past it twice over.
TEST_P(LongGames, EngineAnswersLegallyAfterHundredsOfPlies) {
    engine.send("setoption name Hash value 8");
    for (const LongGame game : {LongGame{600, 7}, LongGame{1100, 3}, LongGame{2100, 5}}) {
        Board board;
        const auto moves = endlessGame(board, game.plies, game.seed);
        ASSERT_EQ(static_cast<int>(moves.size()), game.plies);
        const auto legal = legalMoveTexts(board);
        const std::string position = "position startpos moves " + joined(moves);
        for (const char* go : {"go depth 5", "go wtime 3000 btime 3000 winc 0 binc 0"}) {
            const std::string best = bestMoveAfter(engine, position, go);
            EXPECT_TRUE(legal.count(best)) << game.plies << " plies, " << go << ": " << best;
        }
    }
    engine.send("quit");
    EXPECT_EQ(engine.waitForExit(), 0);
}

// The board the engine reaches by reading the moves is the one the moves lead to: the engine
// answers the position's own perft count.
TEST_P(LongGames, MovesPlayedOnAPositionAtMoveFiveThousand) {
    const std::string fen = "r3k2r/pppq1ppp/2npbn2/4p3/2B1P3/2NP1N2/PPPQ1PPP/R3K2R w KQkq - 0 5000";
    Board board = test::boardFromFen(fen);
    const auto moves = endlessGame(board, 700, 11);
    ASSERT_EQ(moves.size(), 700u);
    const auto legal = legalMoveTexts(board);

    engine.send("setoption name Hash value 8");
    const std::string position = "position fen " + fen + " moves " + joined(moves);
    EXPECT_TRUE(legal.count(bestMoveAfter(engine, position, "go depth 5")));
    engine.send("perft 1");
    const auto lines = engine.readUntil("info Finished perft: ");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "info Finished perft: " + std::to_string(legal.size()));
    engine.send("quit");
    EXPECT_EQ(engine.waitForExit(), 0);
}

TEST_P(LongGames, MoveNumbersBeyondAnyGame) {
    struct Case {
        const char* fen;
        const char* note;
    };
    const Case cases[] = {
        {"r3k2r/pppq1ppp/2npbn2/4p3/2B1P3/2NP1N2/PPPQ1PPP/R3K2R b KQkq - 0 5000", "move 5000"},
        {"8/5k2/8/3P4/8/8/5K2/8 w - - 99 5000", "fifty-move count at its limit"},
        {"8/5k2/8/3P4/8/8/5K2/8 w - - 12 1023", "the last entry of the key history"},
        {"8/5k2/8/3P4/8/8/5K2/8 b - - 3 1024", "the first entry past it"},
        {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 99999999999",
         "a move number no integer holds"},
        {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 99999999999 3",
         "a fifty-move count no integer holds"},
    };
    engine.send("setoption name Hash value 8");
    for (const Case& c : cases) {
        Board board = test::boardFromFen(c.fen);
        const auto legal = legalMoveTexts(board);
        const std::string best = bestMoveAfter(engine, std::string("position fen ") + c.fen,
                                               "go wtime 2000 btime 2000 winc 0 binc 0");
        EXPECT_TRUE(legal.count(best)) << c.note << ": " << best;
    }
    engine.send("quit");
    EXPECT_EQ(engine.waitForExit(), 0);
}

// After the key history has wrapped, from a FEN move number or in a long game, a position
// that comes back is still a draw.
TEST(LongGameBoard, RepetitionIsSeenAfterTheKeyHistoryWraps) {
    Board fromFen;
    fromFen.setFen("4k1n1/8/8/8/8/8/8/4K1N1 w - - 0 5000");
    fromFen.playMoves("g1f3 g8f6 f3g1");
    EXPECT_FALSE(fromFen.isDraw());
    fromFen.playMoves("f6g8");
    EXPECT_TRUE(fromFen.isDraw());

    Board game;
    ASSERT_EQ(endlessGame(game, 1500, 3).size(), 1500u);
    ASSERT_GT(game.moveCounter, Board::KEY_HISTORY_SIZE);
    // Two moves by each side that lead back to the position: a piece out and back for each.
    bool found = false;
    for (const Move& out : tessovar::test::legalMoves(game)) {
        if (found) break;
        if (pieceType[game.squareToPiece[out.from]] == PAWN || game.squareToPiece[out.to] != EMPTY)
            continue;
        const std::string there = Board::moveToText(out);
        const std::string back = there.substr(2, 2) + there.substr(0, 2);
        Board b = game;
        b.playMoves(there);
        for (const Move& reply : tessovar::test::legalMoves(b)) {
            if (pieceType[b.squareToPiece[reply.from]] == PAWN ||
                b.squareToPiece[reply.to] != EMPTY)
                continue;
            const std::string replyText = Board::moveToText(reply);
            const std::string replyBack = replyText.substr(2, 2) + replyText.substr(0, 2);
            Board c = b;
            c.playMoves(replyText);
            if (!legalMoveTexts(c).count(back)) continue;
            c.playMoves(back);
            if (!legalMoveTexts(c).count(replyBack)) continue;
            EXPECT_FALSE(c.isDraw()) << there << ' ' << replyText << ' ' << back;
            c.playMoves(replyBack);
            EXPECT_EQ(c.getKey(), game.getKey());
            EXPECT_TRUE(c.isDraw()) << there << ' ' << replyText << ' ' << back << ' ' << replyBack;
            found = true;
            break;
        }
    }
    EXPECT_TRUE(found) << "no piece could step out and back in the final position";
}

// Searches as deep as the iteration records and the ply limit allow, where each iteration
// finishes quickly: pawn endings, bare kings, and a side that is lost but for a perpetual
// check, whose checks and evasions the search extends. The modern search, which keeps
// finding work in the pawn ending, goes there to depth 50.
TEST_P(DeepSearches, FinishAndAnswerLegally) {
    struct Case {
        const char* fen;
        const char* go;
        const char* modernGo;
        const char* expected;  // the only move that does not lose, or empty
    };
    const Case cases[] = {
        {"8/8/8/4k3/8/8/4P3/4K3 w - - 0 1", "go depth 100", "go depth 50", ""},
        {"8/8/8/8/8/8/k7/7K w - - 0 1", "go depth 100", "go depth 100", ""},
        {"8/8/8/8/8/8/k7/7K b - - 0 1", "go depth 250", "go depth 250", ""},
        {"6k1/5p1p/8/8/8/7K/rr6/q2Q4 w - - 0 1", "go depth 18", "go depth 18", "d1d8"},
    };
    const bool modern = std::string(GetParam().name) == "Modern";
    engine.send("setoption name Hash value 16");
    for (const Case& c : cases) {
        Board board = test::boardFromFen(c.fen);
        const auto legal = legalMoveTexts(board);
        const std::string best = bestMoveAfter(engine, std::string("position fen ") + c.fen,
                                               modern ? c.modernGo : c.go, std::chrono::minutes(3));
        EXPECT_TRUE(legal.count(best)) << c.fen << ' ' << c.go << ": " << best;
        if (*c.expected) {
            EXPECT_EQ(best, c.expected) << c.fen;
        }
    }
    // A deep search in the perpetual-check position that is stopped answers at once.
    engine.send("position fen 6k1/5p1p/8/8/8/7K/rr6/q2Q4 w - - 0 1");
    engine.send("go depth 100");
    engine.send("isready");
    ASSERT_FALSE(engine.readUntil("readyok").empty());
    engine.send("stop");
    const auto lines = engine.readUntil("bestmove", std::chrono::seconds(5));
    ASSERT_FALSE(lines.empty());
    Board board = test::boardFromFen("6k1/5p1p/8/8/8/7K/rr6/q2Q4 w - - 0 1");
    EXPECT_TRUE(legalMoveTexts(board).count(bestMoveOf(lines.back()))) << lines.back();
    engine.send("quit");
    EXPECT_EQ(engine.waitForExit(), 0);
}
