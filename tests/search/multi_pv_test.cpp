// Searches of several principal variations: what each iteration reports, and how a line relates
// to a one-line search of the moves the earlier lines left.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "search/multi_pv.h"
#include "support/board.h"
#include "support/engine_process.h"
#include "support/info_lines.h"
#include "support/legal_moves.h"
#include "support/search.h"
#include "uci/benchmark.h"

using namespace tessovar;
using tessovar::test::boardFromFen;
using tessovar::test::CapturedLines;
using tessovar::test::emptiedSearchTable;
using tessovar::test::EngineProcess;
using tessovar::test::faultOfLines;
using tessovar::test::legalMoveTexts;
using tessovar::test::newSearchObject;
using tessovar::test::VariationLine;
using tessovar::test::variationsByDepth;

namespace {

std::vector<std::string> searchOverPipes(EngineProcess& engine, const std::string& fen, int lines,
                                         int depth) {
    engine.send("ucinewgame");
    engine.send("setoption name MultiPV value " + std::to_string(lines));
    engine.send("position fen " + fen);
    engine.send(std::string("go depth ").append(std::to_string(depth)));
    return engine.readUntil("bestmove ", std::chrono::seconds(120));
}

TEST(MultiPvLines, EveryIterationReportsTheBestDistinctLegalMovesBestFirst) {
    struct Case {
        const char* fen;
        int lines, depth;
        std::size_t expectedLines;
        const char* firstMove;  // the first line's move when the position has one answer
        int mateIn;             // the first line's mate, 0 for none
    };
    const Case cases[] = {
        {START_FEN, 3, 7, 3, nullptr, 0},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5, 6, 5, nullptr,
         0},
        // Back-rank mate: one line mates, the others do not.
        {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", 4, 6, 4, "d1d8", 1},
        // Four promotions of one pawn are four lines; the king's moves follow.
        {"8/4P1k1/8/8/8/8/6K1/8 w - - 0 1", 6, 6, 6, "e7e8q", 0},
        // Black is mated in two whatever it plays; every line says so.
        {"6k1/5ppp/8/8/8/8/r4PPP/3R2K1 b - - 0 1", 3, 5, 3, nullptr, 0},
        // Kb1 and a3-a4 are the only moves.
        {"7k/8/8/8/8/P7/6r1/K7 w - - 0 1", 5, 6, 2, nullptr, 0},
        // Kb1 is the only move.
        {"7k/8/8/8/8/8/6r1/K7 w - - 0 1", 3, 6, 1, "a1b1", 0},
    };
    EngineProcess engine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        Board board = boardFromFen(c.fen);
        const auto output = searchOverPipes(engine, c.fen, c.lines, c.depth);
        ASSERT_FALSE(output.empty());
        const auto groups = variationsByDepth(output);
        ASSERT_EQ(groups.size(), static_cast<std::size_t>(c.depth));
        for (const auto& [depth, lines] : groups)
            EXPECT_EQ(faultOfLines(board, lines, c.expectedLines), "") << "depth " << depth;

        const std::vector<VariationLine>& last = groups.rbegin()->second;
        ASSERT_FALSE(last.empty());
        if (c.firstMove) {
            EXPECT_EQ(last[0].pv[0], c.firstMove);
        }
        if (c.mateIn) {
            EXPECT_TRUE(last[0].mate && last[0].mateIn == c.mateIn);
            for (std::size_t i = 1; i < last.size(); ++i) EXPECT_FALSE(last[i].mate);
        }
        // The best move and the move to ponder are the first line's.
        std::string expected = "bestmove " + last[0].pv[0];
        if (last[0].pv.size() > 1) expected += " ponder " + last[0].pv[1];
        EXPECT_EQ(output.back(), expected);
    }
}

TEST(MultiPvLines, APositionWithoutMovesHasNoLinesAndNoBestMove) {
    EngineProcess engine;
    for (const char* fen : {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"}) {
        const auto output = searchOverPipes(engine, fen, 3, 4);
        ASSERT_FALSE(output.empty()) << fen;
        EXPECT_EQ(output.back(), "bestmove (none)") << fen;
        EXPECT_TRUE(variationsByDepth(output).empty()) << fen;
    }
}

// The last iteration's lines of a fixed-depth search on the search object, with a fresh table.
std::vector<VariationLine> finalLines(const std::string& fen, int lines, int depth,
                                      const std::vector<Move>& excluded = {}) {
    emptiedSearchTable();
    CapturedLines captured;
    auto search = newSearchObject(captured.writer());
    search->multiPv = lines;
    search->excludedRootMoves = excluded;
    Board board = boardFromFen(fen);
    TimeManager time(tessovar::test::fixedDepth(depth), board.sideToMove, 0);
    search->search(board, time);
    const auto groups = variationsByDepth(captured.all());
    return groups.empty() ? std::vector<VariationLine>{} : groups.rbegin()->second;
}

Move moveFromText(const std::string& fen, const std::string& text) {
    Board board = boardFromFen(fen);
    return tessovar::test::moveOf(board, text);
}

// Line i stands for the best move once the moves of lines 1..i-1 are set aside: a one-line
// search without them, at the same depth and from an empty table of its own, must score the
// same. The k-line search shares its table, history and killers among its lines, and at a
// reduced or table-cut node that can change a score a little; so most scores must be equal
// and none far off. At this depth that separates the search from one whose later lines are a
// ply short (a third of the scores equal, some a pawn off), or see a move of an earlier line.
TEST(MultiPvLines, LineIAgreesWithAOneLineSearchWithoutTheEarlierLinesMoves) {
    constexpr int LINES = 3;
    constexpr int DEPTH = 4;
    constexpr int NEAR = 25;
    int equal = 0, compared = 0;
    for (const std::string& fen : benchmarkPositions()) {
        SCOPED_TRACE(fen);
        const auto several = finalLines(fen, LINES, DEPTH);
        ASSERT_EQ(several.size(), static_cast<std::size_t>(LINES));
        std::vector<Move> excluded;
        for (const VariationLine& line : several) {
            const auto single = finalLines(fen, 1, DEPTH, excluded);
            ASSERT_EQ(single.size(), 1u);
            ++compared;
            equal += single[0].value == line.value;
            EXPECT_NEAR(single[0].value, line.value, NEAR) << "line " << line.rank;
            excluded.push_back(moveFromText(fen, line.pv[0]));
        }
    }
    EXPECT_GE(equal * 5, compared * 4) << equal << " of " << compared << " scores equal";
}

// Leaving moves out takes exactly those moves away: the one-line search over the rest never
// reports one of them, and with every move but one left out, that move is the answer.
TEST(MultiPvLines, LeftOutRootMovesAreNeverSearched) {
    const std::string fen = START_FEN;
    std::vector<Move> allButOne;
    for (const std::string& text : legalMoveTexts(Board{}))
        if (text != "h2h3") allButOne.push_back(moveFromText(fen, text));
    const auto lines = finalLines(fen, 1, 4, allButOne);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].pv[0], "h2h3");

    const std::vector<Move> three = {moveFromText(fen, "e2e4"), moveFromText(fen, "d2d4"),
                                     moveFromText(fen, "g1f3")};
    const auto rest = finalLines(fen, 20, 3, three);
    EXPECT_EQ(rest.size(), 17u);
    for (const VariationLine& line : rest)
        for (const Move& m : three) EXPECT_NE(line.pv[0], Board::moveToText(m));
}

// The move of a SAN text ("Qxf7#", "e8=Q", "gxh4") in the position, or empty when none of the
// legal moves matches it. Enough of SAN for the project's tactics file: piece letter,
// disambiguation, target square and promotion.
std::string coordinateOfSan(const std::string& fen, std::string san) {
    while (!san.empty() && (san.back() == '+' || san.back() == '#')) san.pop_back();
    Board board = boardFromFen(fen);
    const char piece = std::isupper(static_cast<unsigned char>(san[0])) ? san[0] : 'P';
    std::string rest = piece == 'P' ? san : san.substr(1);
    char promotion = 0;
    if (const auto eq = rest.find('='); eq != std::string::npos) {
        promotion = static_cast<char>(std::tolower(static_cast<unsigned char>(rest[eq + 1])));
        rest = rest.substr(0, eq);
    }
    const std::string target = rest.substr(rest.size() - 2);
    std::string from = rest.substr(0, rest.size() - 2);
    std::erase(from, 'x');
    const std::string pieceLetters = "PNBRQK";
    for (const std::string& text : legalMoveTexts(board)) {
        const int square = (text[0] - 'a') + 8 * (text[1] - '1');
        const int type = pieceType[board.squareToPiece[square]];
        if (pieceLetters[type] != piece || text.substr(2, 2) != target) continue;
        if ((text.size() > 4 ? text[4] : 0) != promotion) continue;
        if (from.find_first_not_of(text.substr(0, 2)) != std::string::npos) continue;
        return text;
    }
    return {};
}

// The file's moves take a real search (hundreds of thousands of nodes); at this depth the
// one-line search finds about half of them, so that either search can do better.
constexpr int TACTICS_DEPTH = 8;

TEST(MultiPvLines, TheFirstLineHoldsTheTacticalMoveAtLeastAsOftenAsOneLineDoes) {
    std::ifstream epd(TESSOVAR_DATA_DIR "/../clients/tactics.epd");
    ASSERT_TRUE(epd) << "tests/clients/tactics.epd";
    int positions = 0, withOneLine = 0, withThreeLines = 0;
    for (std::string record; std::getline(epd, record);) {
        const auto bm = record.find(" bm ");
        if (bm == std::string::npos) continue;
        const std::string fen = record.substr(0, bm) + " 0 1";
        const std::string san = record.substr(bm + 4, record.find(';', bm) - bm - 4);
        const std::string best = coordinateOfSan(fen, san);
        ASSERT_NE(best, "") << record;
        ++positions;
        const auto one = finalLines(fen, 1, TACTICS_DEPTH);
        const auto three = finalLines(fen, 3, TACTICS_DEPTH);
        ASSERT_FALSE(one.empty() || three.empty()) << record;
        withOneLine += one[0].pv[0] == best;
        withThreeLines += three[0].pv[0] == best;
    }
    EXPECT_GE(positions, 10);
    EXPECT_GE(withThreeLines, withOneLine);
    // The comparison says nothing unless the one-line search finds some of the moves.
    EXPECT_GT(withOneLine, 0);
}

}  // namespace
